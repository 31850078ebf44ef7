/*
 * Works out a wage month's span of days from the start day, and reads the month's status from
 * gzjsmon. dayOf clamps a day to the month's length, and both wagePeriod and defaultWageMonth rely
 * on it.
 */
#include "wage_month.h"

#include "database.h"

namespace mc::staff {

namespace {

QDate dayOf(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // For example, day 30 of February 2023 gives February 28.
    return first.addDays(qMin(day, first.daysInMonth()) - 1);
}

}  // namespace

WagePeriod wagePeriod(const WageMonth& m, int gzqsr)
{
    const int day = qMax(1, gzqsr);
    const QDate next = QDate(m.year, m.month, 1).addMonths(1);
    // With gzqsr 10, March gives 03-10 to 04-09.
    return {dayOf(m.year, m.month, day), dayOf(next.year(), next.month(), day).addDays(-1)};
}

WageMonth defaultWageMonth(const QDate& today, int gzqsr)
{
    const QDate start = dayOf(today.year(), today.month(), qMax(1, gzqsr));
    // With gzqsr 10, a today of 2024-03-15 gives February (02-10 to 03-09, already ended), while
    // 2024-03-05 gives January.
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(today >= start ? -1 : -2);
    return {month.year(), month.month()};
}

QString MonthState::text() const
{
    if (!exists)
        return QStringLiteral("未生成，可修改");
    if (isqr)
        return QStringLiteral("已确认");
    if (kqdr && !isjs)
        return QStringLiteral("考勤已导入，可修改");
    return QStringLiteral("未确认，可修改");
}

MonthState monthState(const QSqlDatabase& db, const WageMonth& m)
{
    QSqlQuery q = db::exec(db, QStringLiteral("select kqdr, isjs, isqr from gzjsmon where syear = ? and smon = ?"),
                           {m.syear(), m.smon()});
    // With no status row every flag is false, which shows as "未生成，可修改".
    if (!q.next())
        return {};
    return {true, q.value(0).toBool(), q.value(1).toBool(), q.value(2).toBool()};
}

}  // namespace mc::staff
