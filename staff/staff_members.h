#pragma once
// The staff (`gsyg`) as the staff list and the staff entry dialog keep them. The built-in
// administrator is never listed, counted or changed here.

#include "result.h"
#include "session.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

namespace mc::staff {

inline const QString adminCode = QStringLiteral("735146");

struct StaffInput {
    QString ygid;
    QString ygname;
    QString dep_id;
    QString yglb;
    QString sex;
    QString sfz;
    std::optional<QDate> birthday;  // left empty: taken from the ID number when there is one
    QString address;
    QString lxtel;
    QString movtel;
};

// The birthday an ID number carries: 15 characters "19" + yyMMdd at 7–12, 18 characters
// yyyyMMdd at 7–14. Refused with "身份证号录入位数不正确" or "身份证号输入错误".
Result<QDate> birthdayOf(const QString& sfz);

// The staff-code width of the account set (`sysset.ygws`); 0 without a settings row.
int staffCodeWidth(const QSqlDatabase& db);
// A typed code padded with zeros to the width.
QString padStaffCode(const QString& code, int width);
// The next automatic code: the largest numeric code plus one (plus two where that would be the
// administrator's), 1 when there is none, padded to the width.
QString nextStaffCode(const QSqlDatabase& db, int width);

// Adds a staff member with the initial password 5083; done with the padded code.
Result<QString> addStaff(const QSqlDatabase& db, const StaffInput& input, const Session& session);
// Changes every field but the code of the staff member `input.ygid`.
Done editStaff(const QSqlDatabase& db, const StaffInput& input, const Session& session);
Done deleteStaff(const QSqlDatabase& db, const QString& ygid, const Session& session);

// The staff list: all staff by code, or those of exactly one department. Columns dep_id, ygid,
// ygname, yglb, sex, sfz, birthday, address, lxtel, movtel, ygjbgz, dep_name.
QSqlQuery staffList(const QSqlDatabase& db, const QString& depId = {});
// One staff member as the entry dialog edits them; nothing when there is no such code.
std::optional<StaffInput> staffMember(const QSqlDatabase& db, const QString& ygid);
// The names of the staff types, for the type list.
QStringList staffTypeNames(const QSqlDatabase& db);

}  // namespace mc::staff
