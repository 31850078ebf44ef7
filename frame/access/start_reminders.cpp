/*
 * Builds and runs the SQL of the start-up reminder checks. reminderCondition picks a where clause
 * and its bound values for each Reminder kind from the settings and the current time. ordered
 * wraps that clause in a select over membercurlist left-joined with cardclass, drops cards whose
 * status is 注销 and sorts by member number. numbers then reads the first column of the result. Date
 * texts come from the connection's dialect, so the same conditions run on either engine.
 */
#include "start_reminders.h"

#include "database.h"
#include "dialect.h"
#include "settings_cache.h"

namespace mc {

namespace {

// The condition sits between fromMembers and this trailing and, so a condition containing an or
// must bracket itself, as birthdays does. Otherwise the and would bind only to its last part.
const QString notCancelled = QStringLiteral(" and membercurlist.cardstatus <> '注销'");
const QString fromMembers = QStringLiteral(
    "select membercurlist.memberno from membercurlist "
    "left join cardclass on membercurlist.cardno = cardclass.cardno where ");

QStringList numbers(QSqlQuery q)
{
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    return found;
}

QString ordered(const QString& condition)
{
    return fromMembers + condition + notCancelled + QStringLiteral(" order by membercurlist.memberno");
}

// Birthdays are compared by month and day, so a window that runs over the turn of the year
// (30 December with 7 days finds 3 January) wraps round instead of ending at 31 December.
ReminderCondition birthdays(const db::Dialect& d, int days, const QDate& today)
{
    const QString md = d.monthDayText(QStringLiteral("membercurlist.birthday"));
    // A negative window finds nobody.
    if (days < 0)
        return {QStringLiteral("1 = 0"), {}};
    // A window of 2·days+1 days of 366 or more covers the whole year, so every member with a
    // birthday matches. For example, 183 days either side gives 367.
    if (2 * days + 1 >= 366)
        return {QStringLiteral("membercurlist.birthday is not null"), {}};
    const QDate from = today.addDays(-days);
    const QDate to = today.addDays(days);
    // Zero-padded MM-dd texts compare as strings in calendar order. For example, 10 June with 3
    // days gives 06-07 to 06-13, joined by and because both ends fall in one year.
    const QString lo = from.toString(QStringLiteral("MM-dd"));
    const QString hi = to.toString(QStringLiteral("MM-dd"));
    const QString condition = from.year() == to.year()
                                  ? QStringLiteral("(%1 >= ? and %1 <= ?)").arg(md)
                                  : QStringLiteral("(%1 >= ? or %1 <= ?)").arg(md);
    return {condition, {lo, hi}};
}

}  // namespace

const QList<Reminder>& reminderOrder()
{
    static const QList<Reminder> order = {Reminder::Birthday, Reminder::Expiry, Reminder::LowBalance,
                                          Reminder::BirthdaySms, Reminder::Points};
    return order;
}

bool reminderOn(Reminder r, const SettingsCache& s)
{
    switch (r) {
    case Reminder::Birthday: return s.srtx;
    case Reminder::Expiry: return s.dqtx;
    case Reminder::LowBalance: return s.yetx;
    case Reminder::BirthdaySms: return s.membersrsend;
    case Reminder::Points: return s.usejftx && s.jftx > 0;
    }
    return false;
}

ReminderCondition reminderCondition(const QSqlDatabase& db, Reminder r, const SettingsCache& s, const QDateTime& now)
{
    const db::Dialect d(db::engineOf(db));
    switch (r) {
    case Reminder::Birthday:
        return birthdays(d, s.txdays, now.date());
    case Reminder::Expiry:
        // dqdate − now < N days, as dqdate < now + N days.
        return {QStringLiteral("membercurlist.lastnfdate <> membercurlist.dqdate and membercurlist.dqdate < ?"),
                {now.addDays(s.dqtxday)}};
    case Reminder::LowBalance:
        return {QStringLiteral("membercurlist.curmoney <= ? and cardclass.classname = ?"), {s.yetxje, QStringLiteral("储值卡")}};
    // Born today, minus members with a birthday message (issrdx) already recorded today in
    // smssend. The subquery drops null member numbers because not in against a list holding a null
    // matches no row.
    case Reminder::BirthdaySms:
        return {QStringLiteral("%1 = ? and membercurlist.memberno not in (select memberno from smssend "
                               "where issrdx = true and memberno is not null and %2 = ?)")
                    .arg(d.monthDayText(QStringLiteral("membercurlist.birthday")), d.dayText(QStringLiteral("pdate"))),
                {now.date().toString(QStringLiteral("MM-dd")), now.date().toString(QStringLiteral("yyyy-MM-dd"))}};
    case Reminder::Points:
        return {QStringLiteral("membercurlist.xfjf > ?"), {s.jftx}};
    }
    return {QStringLiteral("1 = 0"), {}};
}

QStringList reminderMembers(const QSqlDatabase& db, Reminder r, const SettingsCache& s, const QDateTime& now)
{
    const ReminderCondition c = reminderCondition(db, r, s, now);
    return numbers(db::exec(db, ordered(c.where), c.params));
}

}  // namespace mc
