/*
 * Supplies the reminder windows. The number a window starts with comes from the sys section of
 * sysset.ini, and the member list reuses reminderCondition with that number written into all four
 * threshold fields of a SettingsCache.
 */
#include "reminder_lists.h"

#include "database.h"
#include "settings_cache.h"
#include "utils/sysset.h"

namespace mc::messages {

double reminderNumber(Reminder r)
{
    // Text that is empty or not a number falls back to the default; for example, "abc" for dqtxday
    // gives 5.
    auto number = [](const char* key, double fallback) {
        const QString text = readstr(QStringLiteral("sys"), QString::fromLatin1(key)).trimmed();
        bool ok = false;
        const double v = text.toDouble(&ok);
        return text.isEmpty() || !ok ? fallback : v;
    };
    switch (r) {
    case Reminder::Expiry: return number("dqtxday", 5);
    case Reminder::Birthday:
    case Reminder::BirthdaySms: return number("txdays", 5);
    case Reminder::LowBalance: return number("yetxje", 10);
    case Reminder::Points: return number("jftx", 100);
    }
    return 0;
}

QSqlQuery reminderList(const QSqlDatabase& db, Reminder r, double number, const QDateTime& now)
{
    // The int fields truncate, so 10.7 becomes 10 for the day and point thresholds, while yetxje
    // keeps 10.7.
    SettingsCache s;
    s.dqtxday = int(number);
    s.txdays = int(number);
    s.yetxje = number;
    s.jftx = int(number);
    const ReminderCondition c = reminderCondition(db, r, s, now);
    // Cancelled cards are filtered out only for the low-balance list; the other lists keep them.
    const QString cancelled = r == Reminder::LowBalance ? QStringLiteral(" and membercurlist.cardstatus <> '注销'") : QString();
    return db::browse(db,
                      QStringLiteral("select membercurlist.*, cardclass.cardname from membercurlist "
                                     "left join cardclass on membercurlist.cardno = cardclass.cardno where ")
                          + c.where + cancelled + QStringLiteral(" order by membercurlist.memberno"),
                      c.params);
}

}  // namespace mc::messages
