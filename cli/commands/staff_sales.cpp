// staff-sales: the lines staff sold between `from` and `to` (required dates) of settled, not
// voided vouchers, narrowed by `ygid`, `dep_id`, `fdh`, `spclass`, `spno` and `fwclass`; with
// `totals` "staff", "class" or "goods" the totals by staff member (and goods class or goods)
// instead. Answers the rows and the sums of quantity and amount.

#include "command.h"
#include "json_rows.h"
#include "staff_sales.h"

namespace mc::cli {

namespace {

Output staffSalesCommand(const Input& input, const Session&, const QSqlDatabase& db)
{
    staff::StaffSalesFilter f;
    f.from = input.date(QStringLiteral("from")).date();
    f.to = input.date(QStringLiteral("to")).date();
    f.ygid = input.text(QStringLiteral("ygid"));
    f.dep_id = input.text(QStringLiteral("dep_id"));
    f.fdh = input.text(QStringLiteral("fdh"));
    f.spclass = input.text(QStringLiteral("spclass"));
    f.spno = input.text(QStringLiteral("spno"));
    f.fwclass = input.text(QStringLiteral("fwclass"));
    const QString totals = input.text(QStringLiteral("totals"));
    const QHash<QString, staff::StaffSalesTotals> kinds = {{QStringLiteral("staff"), staff::StaffSalesTotals::ByStaff},
                                                          {QStringLiteral("class"), staff::StaffSalesTotals::ByStaffAndClass},
                                                          {QStringLiteral("goods"), staff::StaffSalesTotals::ByStaffAndGoods}};
    if (!totals.isEmpty() && !kinds.contains(totals))
        return Output::failure(QStringLiteral("请选择统计类型"));
    QSqlQuery q = totals.isEmpty() ? staff::staffSalesDetails(db, f) : staff::staffSalesTotals(db, f, kinds[totals]);
    const QJsonArray rows = rowsToJson(q, "xfsp");
    const QString amount = totals.isEmpty() ? QStringLiteral("spzj") : QStringLiteral("zje");
    const QString quantity = totals.isEmpty() ? QStringLiteral("spnum") : QStringLiteral("sl");
    Money sum;
    double count = 0;
    for (const QJsonValue& row : rows) {
        sum += Money::fromDouble(row[amount].toDouble());
        count += row[quantity].toDouble();
    }
    return Output::success({{QStringLiteral("rows"), rows},
                            {QStringLiteral("total"), QJsonObject{{amount, sum.toDouble()}, {quantity, count}}}});
}

const Registration registration{{
    QStringLiteral("staff-sales"),
    QStringLiteral("T5"),  // 员工销售查询
    {{QStringLiteral("from"), KeyType::Date, true},
     {QStringLiteral("to"), KeyType::Date, true},
     {QStringLiteral("ygid"), KeyType::Text},
     {QStringLiteral("dep_id"), KeyType::Text},
     {QStringLiteral("fdh"), KeyType::Text},
     {QStringLiteral("spclass"), KeyType::Text},
     {QStringLiteral("spno"), KeyType::Text},
     {QStringLiteral("fwclass"), KeyType::Text},
     {QStringLiteral("totals"), KeyType::Text}},
    {},
    staffSalesCommand,
}};

}  // namespace

}  // namespace mc::cli
