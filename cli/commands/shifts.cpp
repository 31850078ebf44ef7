// settle-shift: 交接班 › 确认结算 (no keys) → the settled shift row with its totals and the number
// of ledger rows it settled. shifts: 交接班记录查询, keys `from`, `to` (dates of settlement;
// default the current month) and `actorid` → the shift rows.

#include "command.h"
#include "json_rows.h"
#include "shift.h"

namespace mc::cli {

namespace {

Output settle(const Input&, const Session& session, const QSqlDatabase& db)
{
    const auto done = shifts::settleShift(db, session);
    if (!done)
        return Output::failure(done.message);
    QSqlQuery row = shifts::shiftRow(db, done.value.pid);
    QJsonObject out;
    out.insert(QStringLiteral("shift"), rowsToJson(row, "actorjs").at(0));
    out.insert(QStringLiteral("settled"), done.value.rowsSettled);
    return Output::success(out, done.message);
}

Output list(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const QDate first(session.now.date().year(), session.now.date().month(), 1);
    shifts::ShiftFilter f{first, first.addMonths(1).addDays(-1), input.text(QStringLiteral("actorid"))};
    if (input.has(QStringLiteral("from")))
        f.from = input.date(QStringLiteral("from")).date();
    if (input.has(QStringLiteral("to")))
        f.to = input.date(QStringLiteral("to")).date();
    QSqlQuery q = shifts::shiftList(db, f);
    return Output::success({{QStringLiteral("rows"), rowsToJson(q, "actorjs")}});
}

const Registration settleRegistration{{
    QStringLiteral("settle-shift"),
    QStringLiteral("N30"),  // 交接班
    {},
    {},
    settle,
}};

const Registration listRegistration{{
    QStringLiteral("shifts"),
    QStringLiteral("C2"),  // 交接班查询
    {{QStringLiteral("from"), KeyType::Date}, {QStringLiteral("to"), KeyType::Date}, {QStringLiteral("actorid"), KeyType::Text}},
    {},
    list,
}};

}  // namespace

}  // namespace mc::cli
