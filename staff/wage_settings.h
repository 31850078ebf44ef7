#pragma once
// The wage settings: the commission base and rule, the uniform percentage and the first day of
// the wage month (`sysset`), the attendance rates (`kqgz`), each staff type's rule and
// percentage, and each staff member's base wage.

#include "result.h"
#include "session.h"
#include "staff_types.h"
#include "utils/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace mc::staff {

// sysset.gztcjsff
enum Base { ByGoods = 0, BySales = 1, ByMargin = 2 };
// sysset.tcff
enum Rule { Uniform = 0, ByStaffType = 1 };

struct WageSettings {
    int gztcjsff = ByGoods;
    int tcff = Uniform;
    double tcbl = 0;  // percentage of the uniform rule
    int gzqsr = 1;
};
// Nothing when the account set has no settings row.
std::optional<WageSettings> wageSettings(const QSqlDatabase& db);
inline const QString noWageSettings = QStringLiteral("请先设置工资计算方式");

struct AttendanceRates {
    Money qqjl;  // full-attendance bonus
    Money cqt;   // per day attended
    Money kgt;   // per day absent
    Money qjt;   // per day of leave
    Money cdcs;  // per late arrival
    Money ztcs;  // per early departure
};
// The first `kqgz` row; nothing when there is none.
std::optional<AttendanceRates> attendanceRates(const QSqlDatabase& db);

struct WageSettingsInput {
    int gztcjsff = ByGoods;
    int tcff = Uniform;
    QString tcbl;   // as typed
    QString gzqsr;  // as typed or chosen
    AttendanceRates rates;
    QList<StaffType> types;  // the rule and percentage of each type to store
};
// Checks the first day and, for the uniform rule on sales or margin, the percentage; then stores
// the settings row (created when missing), the rates row and the types in one transaction.
Done saveWageSettings(const QSqlDatabase& db, const WageSettingsInput& input, const Session& session);

// The base wage list: staff but the administrator, of one department, one exact code or names
// beginning with a text, each filter only when given.
struct BaseWageFilter {
    QString dep_id;
    QString ygid;
    QString namePrefix;
};
QSqlQuery baseWageList(const QSqlDatabase& db, const BaseWageFilter& filter);
Done setBaseWage(const QSqlDatabase& db, const QString& ygid, Money ygjbgz, const Session& session);

}  // namespace mc::staff
