// liability: 储值余额表, keys `from`, `to` (dates; default the current month) → by card class the
// members, stored value, deposits, discount credit and remaining uses at the end of `to`, and the
// stored value's opening, in, consumed, other out and closing over the period; `totals` of all.

#include "command.h"
#include "liability.h"

#include <QJsonArray>

namespace mc::cli {

namespace {

Output run(const Input& input, const Session& session, const QSqlDatabase& db)
{
    // Default period: from the 1st of the session's month to the day before the 1st of the next
    // month, so a leap-year February runs from the 1st to the 29th.
    const QDate first(session.now.date().year(), session.now.date().month(), 1);
    // Each bound defaults on its own, so giving only a from date past the month's end makes it
    // later than the default to, and the check below fails.
    const QDate from = input.has(QStringLiteral("from")) ? input.date(QStringLiteral("from")).date() : first;
    const QDate to = input.has(QStringLiteral("to")) ? input.date(QStringLiteral("to")).date() : first.addMonths(1).addDays(-1);
    // Equal dates pass, which gives a one-day period.
    if (to < from)
        return Output::failure(QStringLiteral("结束日期不能早于开始日期"));
    QJsonArray rows;
    // Accumulator for the totals, starting from ClassLiability's default values; its text fields
    // are never set.
    liability::ClassLiability all;
    for (const liability::ClassLiability& l : liability::liabilityReport(db, from, to)) {
        rows.append(QJsonObject{{QStringLiteral("cardno"), l.cardno},
                                {QStringLiteral("cardname"), l.cardname},
                                {QStringLiteral("classname"), l.classname},
                                {QStringLiteral("members"), l.members},
                                {QStringLiteral("balance"), l.balance.toDouble()},
                                {QStringLiteral("deposit"), l.deposit.toDouble()},
                                {QStringLiteral("credit"), l.credit.toDouble()},
                                {QStringLiteral("uses"), l.uses},
                                {QStringLiteral("opening"), l.opening.toDouble()},
                                {QStringLiteral("in"), l.in.toDouble()},
                                {QStringLiteral("consumed"), l.consumed.toDouble()},
                                {QStringLiteral("otherout"), l.otherOut.toDouble()},
                                {QStringLiteral("closing"), l.closing().toDouble()}});
        // Every amount is summed except uses, which is why the totals object below has no uses
        // key.
        all.members += l.members;
        all.balance += l.balance;
        all.deposit += l.deposit;
        all.credit += l.credit;
        all.opening += l.opening;
        all.in += l.in;
        all.consumed += l.consumed;
        all.otherOut += l.otherOut;
    }
    // The totals' closing is computed by closing() on the summed figures, the same method each row
    // uses.
    const QJsonObject totals{{QStringLiteral("members"), all.members},
                             {QStringLiteral("balance"), all.balance.toDouble()},
                             {QStringLiteral("deposit"), all.deposit.toDouble()},
                             {QStringLiteral("credit"), all.credit.toDouble()},
                             {QStringLiteral("opening"), all.opening.toDouble()},
                             {QStringLiteral("in"), all.in.toDouble()},
                             {QStringLiteral("consumed"), all.consumed.toDouble()},
                             {QStringLiteral("otherout"), all.otherOut.toDouble()},
                             {QStringLiteral("closing"), all.closing().toDouble()}};
    // The dates actually used are echoed back as yyyy-MM-dd, so a caller that left them out can
    // see which default month applied.
    return Output::success({{QStringLiteral("from"), from.toString(QStringLiteral("yyyy-MM-dd"))},
                            {QStringLiteral("to"), to.toString(QStringLiteral("yyyy-MM-dd"))},
                            {QStringLiteral("rows"), rows},
                            {QStringLiteral("totals"), totals}});
}

// Both keys are optional and no choice between them is required; from and to must only be dates.
const Registration registration{{
    QStringLiteral("liability"),
    QStringLiteral("T6"),  // 储值余额表
    {{QStringLiteral("from"), KeyType::Date}, {QStringLiteral("to"), KeyType::Date}},
    {},
    run,
}};

}  // namespace

}  // namespace mc::cli
