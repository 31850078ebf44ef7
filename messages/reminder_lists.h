#pragma once
// The member lists of the reminder windows: the start reminders' conditions with the window's
// number, cancelled cards listed too except for the low balance.

#include "start_reminders.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace mc::messages {

// The window's number from sysset.ini, section sys: dqtxday, txdays, yetxje, jftx; when the key
// is empty 5, 5, 10 and 100.
double reminderNumber(Reminder r);

// membercurlist.* and cardclass.cardname of the members listed, by member number. Throws db::DbError.
QSqlQuery reminderList(const QSqlDatabase& db, Reminder r, double number, const QDateTime& now);

}  // namespace mc::messages
