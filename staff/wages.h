#pragma once
// The wage calculation of one wage month: for every staff member the carried amount, the base
// wage, the commission and the attendance pay, paid out in whole yuan with the remainder kept;
// hand-entered bonuses and deductions; and the confirmation that freezes the month and carries
// each remainder into the next.

#include "result.h"
#include "session.h"
#include "utils/money.h"
#include "wage_month.h"
#include "wage_settings.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace mc::staff {

struct WageRow {
    QString ygid;
    QString ygname;
    int scls = 0;                // carried over from before, whole yuan
    Money jbgz;                  // base wage
    std::optional<Money> tcgz;   // commission; nothing when no rule applies
    Money kqgz;                  // attendance pay
    Money hjgz;                  // scls + jbgz + tcgz + kqgz
    Money otjl;                  // other bonus
    Money otkk;                  // other deduction
    Money zxcls;                 // what is left unpaid of this month
    Money sfgz;                  // net pay, whole yuan
};

// To the nearest whole yuan, an exact half to the even neighbour: 2.5 → 2, 3.5 → 4.
Money wholeYuan(Money amount);

struct AttendanceCounts {
    double cqts = 0;  // days attended
    double kgt = 0;   // days absent
    double qjt = 0;   // days of leave
    double cdcs = 0;  // late arrivals
    double ztcs = 0;  // early departures
};
// Days attended paid, absences, leave, late arrivals and early departures deducted, and the
// full-attendance bonus when none of those four happened.
Money attendancePay(const AttendanceCounts& counts, const AttendanceRates& rates);

// Calculates the month afresh in one transaction: its old rows go, one row per staff member
// (all but the administrator, in table order) comes, and the month is marked calculated.
// Refused for a confirmed month. Done with the rows and "生成完成".
Result<QList<WageRow>> calculateWages(const QSqlDatabase& db, const WageMonth& month, const Session& session);
// Sets the other bonus and deduction of one row and pays it out anew.
Result<WageRow> adjustWage(const QSqlDatabase& db, const WageMonth& month, const QString& ygid, Money otjl, Money otkk,
                           const Session& session);
// Confirms a calculated month: its rows become read-only and each staff member's remainder is
// added to the amount carried into the next month (`gsyg.ljlsgz`).
Done confirmWages(const QSqlDatabase& db, const WageMonth& month, const Session& session);

QList<WageRow> wageRows(const QSqlDatabase& db, const WageMonth& month);
// The month's rows for the grid and the wage sheet (every `gzjsjg` column).
QSqlQuery wageSheet(const QSqlDatabase& db, const WageMonth& month);

}  // namespace mc::staff
