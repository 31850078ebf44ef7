#pragma once
// Staff sales statistics: the consumption lines of settled, not voided vouchers by staff member,
// as details or totalled by staff member, by staff member and goods class, or by staff member
// and goods. Every condition is a bound value.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace mc::staff {

struct StaffSalesFilter {
    QDate from;
    QDate to;
    QString ygid = {};     // exactly this staff member
    QString dep_id = {};   // exactly this department (not those under it)
    QString fdh = {};      // branch name
    QString spclass = {};  // goods class code
    QString spno = {};     // goods code
    QString fwclass = {};  // service type
};

enum class StaffSalesTotals { ByStaff, ByStaffAndClass, ByStaffAndGoods };

// Columns: classname, jsdate, ygid, ygname, spno, spname, spdj, spjsjg, cbdj, spnum, spzj, fwclass,
// xfno (the line's voucher), ordered by member number, goods and date.
QSqlQuery staffSalesDetails(const QSqlDatabase& db, const StaffSalesFilter& filter);
// Columns: ygid, ygname, [classname | spno, spname,] zje (total), ml (margin; service goods have
// no cost), sl (quantity).
QSqlQuery staffSalesTotals(const QSqlDatabase& db, const StaffSalesFilter& filter, StaffSalesTotals kind);

}  // namespace mc::staff
