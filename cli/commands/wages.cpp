// wages: a wage month. `year` and `month` are required; `action` "list" (the default) gives the
// month's rows, "calculate" calculates it afresh, "adjust" sets `otjl` and `otkk` of the staff
// member `ygid`, "confirm" confirms it. Every action answers with the month's rows and status.

#include "command.h"
#include "json_rows.h"
#include "wages.h"

namespace mc::cli {

namespace {

Output withRows(const QSqlDatabase& db, const staff::WageMonth& month, const QString& message)
{
    QSqlQuery rows = staff::wageSheet(db, month);
    return Output::success({{QStringLiteral("status"), staff::monthState(db, month).text()},
                            {QStringLiteral("rows"), rowsToJson(rows, "gzjsjg")}},
                           message);
}

Output wagesCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const staff::WageMonth month{int(input.integer(QStringLiteral("year"))), int(input.integer(QStringLiteral("month")))};
    if (month.month < 1 || month.month > 12)
        return Output::failure(QStringLiteral("month 只能是 1 到 12"));
    const QString action = input.has(QStringLiteral("action")) ? input.text(QStringLiteral("action")) : QStringLiteral("list");
    Done done = Done::success();
    if (action == QStringLiteral("calculate")) {
        const auto r = staff::calculateWages(db, month, session);
        done = r ? Done::success({}, r.message) : Done::failure(r);
    } else if (action == QStringLiteral("adjust")) {
        const auto r = staff::adjustWage(db, month, input.text(QStringLiteral("ygid")), input.money(QStringLiteral("otjl")),
                                         input.money(QStringLiteral("otkk")), session);
        done = r ? Done::success({}, QStringLiteral("保存完成")) : Done::failure(r);
    } else if (action == QStringLiteral("confirm")) {
        done = staff::confirmWages(db, month, session);
    } else if (action != QStringLiteral("list")) {
        return Output::failure(QStringLiteral("action 只能是 list、calculate、adjust 或 confirm"));
    }
    if (!done)
        return Output::failure(done);
    return withRows(db, month, done.message);
}

const Registration registration{{
    QStringLiteral("wages"),
    QStringLiteral("G3"),  // 工资计算
    {{QStringLiteral("year"), KeyType::Integer, true},
     {QStringLiteral("month"), KeyType::Integer, true},
     {QStringLiteral("action"), KeyType::Text},
     {QStringLiteral("ygid"), KeyType::Text},
     {QStringLiteral("otjl"), KeyType::Number},
     {QStringLiteral("otkk"), KeyType::Number}},
    {},
    wagesCommand,
}};

}  // namespace

}  // namespace mc::cli
