/*
 * Computes one staff member's commission for a wage period. The constructor reads the staff types
 * and the service-class column mapping once, and prepares the period parameters and the dialect's
 * day text for j.skdate. of() picks a computation from the settings' gztcjsff and, under the
 * staff-type rule, from the type's tcdx. Every query builds on valid(), whose conditions come
 * first so periodParams_ lead each parameter list and any rule-specific values are appended after
 * them. sumOf totals value × count over the first two columns of any of these queries.
 */
#include "commission.h"

#include "database.h"
#include "dialect.h"

using mc::db::exec;

namespace mc::staff {

namespace {

// Column 0 times column 1 per row; queries that have no quantity select the literal 1 as the
// count.
Money sumOf(QSqlQuery q)
{
    Money total;
    while (q.next())
        total += Money::fromDouble(q.value(0).toDouble()) * q.value(1).toLongLong();
    return total;
}

}  // namespace

// In valid() these bind, in order, iszf = false, issk = true and the two ends of the period as ISO
// dates against the day text of skdate.
Commissions::Commissions(const QSqlDatabase& db, const WageSettings& settings, const WagePeriod& period)
    : db_(db), settings_(settings),
      periodParams_{false, true, period.first.toString(Qt::ISODate), period.last.toString(Qt::ISODate)},
      skdate_(db::Dialect(db::engineOf(db)).dayText(QStringLiteral("j.skdate")))
{
    // For a repeated yglb or xfclass only the first row read is kept.
    for (const StaffType& t : staffTypes(db))
        if (!types_.contains(t.yglb))
            types_.insert(t.yglb, t);
    const QHash<QString, QString> columns = {{QStringLiteral("员工提成1"), QStringLiteral("ygtc")},
                                             {QStringLiteral("员工提成2"), QStringLiteral("ygtc2")},
                                             {QStringLiteral("员工提成3"), QStringLiteral("ygtc3")},
                                             {QStringLiteral("员工提成4"), QStringLiteral("ygtc4")}};
    // A jsgzuse missing from the map gives an empty column name, which serviceClassCommission
    // skips.
    QSqlQuery q = exec(db, QStringLiteral("select xfclass, jsgzuse from xfclass order by pid"));
    while (q.next())
        if (!classColumns_.contains(q.value(0).toString()))
            classColumns_.insert(q.value(0).toString(), columns.value(q.value(1).toString()));
}

QString Commissions::valid(const QString& journal) const
{
    return QStringLiteral(" %1.iszf = ? and %1.issk = ? and %2 between ? and ?").arg(journal, skdate_);
}

std::optional<Money> Commissions::of(const CommissionStaff& staff) const
{
    // ByGoods ignores tcff; BySales and ByMargin go on to tcff, and any other base gives nothing
    // rather than zero.
    if (settings_.gztcjsff == ByGoods)
        return goodsCommission(staff.ygid);
    if (settings_.gztcjsff != BySales && settings_.gztcjsff != ByMargin)
        return std::nullopt;
    // Under Uniform every staff member gets the settings' tcbl of their own sales.
    if (settings_.tcff == Uniform)
        return percentage(Scope::Own, staff, settings_.tcbl);
    // An unknown rule or a type not in the table gives nothing, which is kept distinct from a zero
    // commission.
    if (settings_.tcff != ByStaffType || !types_.contains(staff.yglb))
        return std::nullopt;
    const StaffType& type = types_[staff.yglb];
    if (type.tcdx == byOwnSales)
        return percentage(Scope::Own, staff, type.xstc);
    if (type.tcdx == byDepartment)
        return percentage(Scope::Department, staff, type.xstc);
    if (type.tcdx == byShopSales)
        return percentage(Scope::Shop, staff, type.xstc);
    if (type.tcdx == byGoodsCommission)
        return goodsCommission(staff.ygid);
    if (type.tcdx == byServiceClass)
        return serviceClassCommission(staff.ygid);
    if (type.tcdx == byVoucherCommission)
        return voucherCommission(staff.ygid);
    return std::nullopt;
}

std::optional<Money> Commissions::percentage(Scope scope, const CommissionStaff& staff, double percent) const
{
    // The sales sum the consumption vouchers; the cost sums the lines (own lines by their own
    // staff code, a department's or the shop's by their voucher).
    QString salesWhere = QStringLiteral(" and j.zmfs = ?");
    QString linesWhere;
    QVariantList salesParams = periodParams_ + QVariantList{QStringLiteral("消费")};
    QVariantList linesParams = periodParams_;
    if (scope == Scope::Own) {
        salesWhere += QStringLiteral(" and j.ygid = ?");
        linesWhere = QStringLiteral(" and p.ygid = ?");
        salesParams << staff.ygid;
        linesParams << staff.ygid;
    } else if (scope == Scope::Department) {
        // Matches every code that begins with the staff member's dep_id, so "01" covers "01",
        // "0103" and deeper; the lines are filtered through their voucher's dep_id.
        const QString prefix = QStringLiteral(" and substr(j.dep_id, 1, ?) = ?");
        salesWhere += prefix;
        linesWhere = prefix;
        salesParams << int(staff.dep_id.size()) << staff.dep_id;
        linesParams << int(staff.dep_id.size()) << staff.dep_id;
    }
    QSqlQuery sales = exec(db_, QStringLiteral("select j.xfje, 1 from memberxx j where") + valid(QStringLiteral("j")) + salesWhere,
                           salesParams);
    Money base = sumOf(std::move(sales));
    // The margin subtracts cost price × quantity of the matching lines from the sales.
    if (settings_.gztcjsff == ByMargin)
        base -= sumOf(exec(db_, QStringLiteral("select p.cbdj, p.spnum from xfsp p join memberxx j on j.xfdh = p.xfno where") +
                                    valid(QStringLiteral("j")) + linesWhere,
                           linesParams));
    // A base of 1234.56 at 5 percent gives 61.728, rounded to 61.73.
    return Money::rounded(2, base.toDouble() * percent / 100);
}

Money Commissions::goodsCommission(const QString& ygid) const
{
    return sumOf(exec(db_, QStringLiteral("select g.ygtc, p.spnum from xfsp p join memberxx j on j.xfdh = p.xfno "
                                          "join xssp g on g.spno = p.spno where") +
                               valid(QStringLiteral("j")) + QStringLiteral(" and p.ygid = ?"),
                      periodParams_ + QVariantList{ygid}));
}

Money Commissions::serviceClassCommission(const QString& ygid) const
{
    QSqlQuery q = exec(db_, QStringLiteral("select p.fwclass, p.spnum, g.ygtc, g.ygtc2, g.ygtc3, g.ygtc4 from xfsp p "
                                           "join memberxx j on j.xfdh = p.xfno join xssp g on g.spno = p.spno where") +
                                valid(QStringLiteral("j")) + QStringLiteral(" and p.ygid = ?"),
                       periodParams_ + QVariantList{ygid});
    Money total;
    while (q.next()) {
        // A line whose service class has no row, or a row naming no commission column, adds nothing.
        const QString column = classColumns_.value(q.value(0).toString());
        if (!column.isEmpty())
            total += Money::fromDouble(q.value(column).toDouble()) * q.value(1).toLongLong();
    }
    return total;
}

Money Commissions::voucherCommission(const QString& ygid) const
{
    // Each own line adds its p.ygtc once, whatever its quantity.
    return sumOf(exec(db_, QStringLiteral("select p.ygtc, 1 from xfsp p join memberxx j on j.xfdh = p.xfno where") +
                               valid(QStringLiteral("j")) + QStringLiteral(" and p.ygid = ?"),
                      periodParams_ + QVariantList{ygid}));
}

}  // namespace mc::staff
