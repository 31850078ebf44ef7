/*
 * Builds the staff-sales queries over the consumption lines in xfsp, joined to their voucher in
 * memberxx and their goods in xssp. The goods class is left-joined, so lines whose goods have no
 * class still count. Details and totals share fromLines and the where builder, so both report
 * exactly the same lines.
 */
#include "staff_sales.h"

#include "database.h"
#include "dialect.h"

namespace mc::staff {

namespace {

const QString fromLines = QStringLiteral(
    " from xfsp p join memberxx j on j.xfdh = p.xfno join xssp g on g.spno = p.spno "
    "left join spclass c on c.classno = g.spclass");

// The conditions shared by details and totals: always a valid voucher and the dates, then each
// filled field as one bound value.
QString where(const QSqlDatabase& db, const StaffSalesFilter& f, QVariantList& params)
{
    const db::Dialect dialect(db::engineOf(db));
    // The day part of jsdate is compared with ISO dates using between, so both end days count in
    // full.
    QString sql = QStringLiteral(" where j.iszf = ? and j.issk = ? and ") + dialect.dayText(QStringLiteral("p.jsdate")) +
                  QStringLiteral(" between ? and ?");
    params = {false, true, f.from.toString(Qt::ISODate), f.to.toString(Qt::ISODate)};
    const std::pair<const char*, const QString*> conditions[] = {
        {"g.spclass", &f.spclass}, {"p.spno", &f.spno}, {"p.ygid", &f.ygid},
        {"p.dep_id", &f.dep_id},   {"p.fdh", &f.fdh},   {"p.fwclass", &f.fwclass},
    };
    // Placeholders and params grow together in the array's order. For example, spno 002002 and
    // ygid 0012 add " and p.spno = ? and p.ygid = ?", and the params end with "002002", "0012".
    for (const auto& [column, value] : conditions)
        if (!value->isEmpty()) {
            sql += QStringLiteral(" and %1 = ?").arg(QString::fromLatin1(column));
            params << *value;
        }
    return sql;
}

}  // namespace

QSqlQuery staffSalesDetails(const QSqlDatabase& db, const StaffSalesFilter& f)
{
    QVariantList params;
    const QString sql = QStringLiteral("select c.classname, p.jsdate, p.ygid, p.ygname, p.spno, p.spname, p.spdj, p.spjsjg, "
                                       "p.cbdj, p.spnum, p.spzj, p.fwclass, p.xfno") +
                        fromLines + where(db, f, params) + QStringLiteral(" order by j.memberno, p.spno, p.jsdate, p.pid");
    return db::browse(db, sql, params);
}

QSqlQuery staffSalesTotals(const QSqlDatabase& db, const StaffSalesFilter& f, StaffSalesTotals kind)
{
    // The same groups text serves select, group by and order by, so every selected column that is
    // not a sum is also grouped.
    QString groups = QStringLiteral("p.ygid, p.ygname");
    if (kind == StaffSalesTotals::ByStaffAndClass)
        groups += QStringLiteral(", c.classname");
    else if (kind == StaffSalesTotals::ByStaffAndGoods)
        groups += QStringLiteral(", p.spno, g.spname");
    QVariantList params;
    // A null cost counts as 0, so a line with no cost adds its whole total to the margin. For
    // example, a line totalling 160 with no cbdj adds 160 to ml.
    const QString sql = QStringLiteral("select ") + groups +
                        QStringLiteral(", sum(p.spzj) as zje, sum(p.spzj) - sum(p.spnum * coalesce(p.cbdj, 0)) as ml, sum(p.spnum) as sl") +
                        fromLines + where(db, f, params) + QStringLiteral(" group by ") + groups +
                        QStringLiteral(" order by ") + groups;
    return db::browse(db, sql, params);
}

}  // namespace mc::staff
