// ledger: 操作员账目查询. Keys `from`, `to` (dates; default the current month), `actorname`,
// `zhname`, `fdh` (empty or missing: any) → the rows with the member's name and their totals;
// with `group` (one of 按操作员统计 … 按年统计) the statistics rows instead.

#include "command.h"
#include "json_rows.h"
#include "ledger.h"

#include <QJsonArray>

namespace mc::cli {

namespace {

Output run(const Input& input, const Session& session, const QSqlDatabase& db)
{
    // The filter starts as the month containing the session's date, and each date key given
    // overrides only its own bound; both the statistics and the row branches share this filter.
    ledger::LedgerFilter f = ledger::monthOf(session.now.date());
    if (input.has(QStringLiteral("from")))
        f.from = input.date(QStringLiteral("from")).date();
    if (input.has(QStringLiteral("to")))
        f.to = input.date(QStringLiteral("to")).date();
    // These three are copied even when absent; per the header, an empty value means any.
    f.actorName = input.text(QStringLiteral("actorname"));
    f.account = input.text(QStringLiteral("zhname"));
    f.branch = input.text(QStringLiteral("fdh"));

    if (input.has(QStringLiteral("group"))) {
        // The group name is looked up by exact text, and its position is cast straight to
        // Grouping, so the order of groupingNames() must match the enum's order.
        const int g = ledger::groupingNames().indexOf(input.text(QStringLiteral("group")));
        if (g < 0)
            return Output::failure(QStringLiteral("请选择统计类型"));
        const auto grouping = ledger::Grouping(g);
        QSqlQuery q = ledger::ledgerStatistics(db, f, grouping);
        QJsonArray rows;
        // Each statistics row puts column 0 under the grouping's own title as its key, with
        // columns 1 and 2 as skje and zcje passed through Money::fromDouble.
        while (q.next())
            rows.append(QJsonObject{{ledger::groupingTitle(grouping), q.value(0).toString()},
                                    {QStringLiteral("skje"), Money::fromDouble(q.value(1).toDouble()).toDouble()},
                                    {QStringLiteral("zcje"), Money::fromDouble(q.value(2).toDouble()).toDouble()}});
        return Output::success({{QStringLiteral("rows"), rows}});
    }
    // Rows and totals come from two separate queries over the same filter; count is taken from the
    // totals query, not from the size of the rows array.
    QSqlQuery q = ledger::ledgerRows(db, f);
    const ledger::LedgerTotals t = ledger::ledgerTotals(db, f);
    return Output::success({{QStringLiteral("rows"), rowsToJson(q, "actormoney")},
                            {QStringLiteral("count"), t.rows},
                            {QStringLiteral("skje"), t.received.toDouble()},
                            {QStringLiteral("zcje"), t.paidOut.toDouble()}});
}

const Registration registration{{
    QStringLiteral("ledger"),
    QStringLiteral("M3"),  // 操作员账目查询
    {{QStringLiteral("from"), KeyType::Date},
     {QStringLiteral("to"), KeyType::Date},
     {QStringLiteral("actorname"), KeyType::Text},
     {QStringLiteral("zhname"), KeyType::Text},
     {QStringLiteral("fdh"), KeyType::Text},
     {QStringLiteral("group"), KeyType::Text}},
    {},
    run,
}};

}  // namespace

}  // namespace mc::cli
