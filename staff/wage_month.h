#pragma once
// The wage month: its period of days and its status (`gzjsmon`).

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace mc::staff {

struct WageMonth {
    int year = 0;
    int month = 0;
    QString syear() const { return QString::number(year); }
    QString smon() const { return QString::number(month); }  // "3", never "03"
};

struct WagePeriod {
    QDate first;
    QDate last;
};

// Day `gzqsr` of the month to the day before day `gzqsr` of the next month (0 counts as 1, a day
// past a month's end is its last day), so the periods of a year follow each other without a gap
// or an overlap.
WagePeriod wagePeriod(const WageMonth& m, int gzqsr);
// The month a window offers first: the latest whose period has ended by `today`.
WageMonth defaultWageMonth(const QDate& today, int gzqsr);

struct MonthState {
    bool exists = false;
    bool kqdr = false;
    bool isjs = false;
    bool isqr = false;
    // "未生成，可修改", "已确认", "考勤已导入，可修改" or "未确认，可修改".
    QString text() const;
};
MonthState monthState(const QSqlDatabase& db, const WageMonth& m);

}  // namespace mc::staff
