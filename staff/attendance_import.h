#pragma once
// The attendance import: a month's attendance counts from the first worksheet of a workbook
// (.xlsx or .xls) into `kqjg`. The month's old rows and the new ones change in one transaction,
// so an import that fails keeps the old month.

#include "result.h"
#include "session.h"
#include "wage_month.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace mc::staff {

// Where the workbook keeps what (section `kqdr` of sysset.ini). Each count is a list of column
// numbers ("3" or "3,8") whose cells are added up.
struct AttendanceLayout {
    QString beginnum = QStringLiteral("2");  // the first data row
    QString ygnonum = QStringLiteral("1");   // the key column: staff code, or name with `usename`
    QString cqnum = QStringLiteral("3");     // days attended
    QString kgnum = QStringLiteral("4");     // days absent
    QString qjnum = QStringLiteral("5");     // days of leave
    QString cdnum = QStringLiteral("6");     // late arrivals
    QString ztnum = QStringLiteral("7");     // early departures
    bool usename = false;
};
// The layout from sysset.ini; a key that is missing keeps its default.
AttendanceLayout loadAttendanceLayout();
bool saveAttendanceLayout(const AttendanceLayout& layout);

struct AttendanceImport {
    WageMonth month;
    QString file;
    AttendanceLayout layout;
};

// A staff code as the workbook gives it, normalised to the code width: with a width the last
// `width` characters or left-padded with zeros, without one the whole number ("0012" → "12").
// Nothing when the width is 0 and the key is no whole number.
std::optional<QString> normaliseStaffKey(const QString& key, int width);

// Done with the number of rows imported and "导入成功"; refused with the window's messages, or
// "导入失败" and the row that failed, the month's old rows kept.
Result<int> importAttendance(const QSqlDatabase& db, const AttendanceImport& input, const Session& session);

// The month's attendance rows for the grid: syear, smon, ygid, ygname, cqts, kgt, qjt, cdcs, ztcs.
QSqlQuery attendanceRows(const QSqlDatabase& db, const WageMonth& month);

}  // namespace mc::staff
