/*
 * Wires the messages module into the app's window lookups at start-up. registerWindows gives
 * member management an opener for the SMS window, gives each reminder kind a factory that builds
 * its dialog on the account database, and adds menu-code entries that open the same dialogs
 * modally. Each factory fetches the account connection when it is called, not when it is
 * registered.
 */
#include "messages_windows.h"

#include "database.h"
#include "frmautosj.h"
#include "frmmembergl.h"
#include "frmreminders.h"
#include "frmsmssend.h"
#include "reminder_windows.h"
#include "window_registry.h"

namespace mc::messages {

namespace {

QSqlDatabase accountDb() { return QSqlDatabase::database(db::accountConnection); }

template <typename Window>
void registerReminder(Reminder reminder, const char* menuName)
{
    // The member numbers passed to this factory are dropped; only the birthday SMS factory below
    // uses them.
    registerReminderWindow(reminder, [](QWidget* parent, const QStringList&) -> QDialog* {
        return new Window(accountDb(), parent);
    });
    // A null menu name, as for Points, registers the reminder only, with no menu entry.
    if (menuName)
        registerWindow(QString::fromLatin1(menuName), WindowEntry::Kind::Modal,
                       [](QWidget* parent) -> QWidget* { return new Window(accountDb(), parent); });
}

}  // namespace

void registerWindows()
{
    // 发送短信 of member management, with the members it lists.
    members::registerSmsWindow(
        [](QWidget* parent, const QStringList& memberNos) { openSmsWindow(accountDb(), parent, memberNos); });
    // The start-up birthday greeting: sent at once to the members born today.
    registerReminderWindow(Reminder::BirthdaySms, [](QWidget* parent, const QStringList& memberNos) -> QDialog* {
        auto* window = new Tfrmsmssend(accountDb(), parent);
        window->setRecipients(memberNos);
        window->setBirthdayMode(true);
        return window;
    });
    registerReminder<Tfrmdqmember>(Reminder::Expiry, "D2");
    registerReminder<Tfrmsrtx>(Reminder::Birthday, "T4");
    registerReminder<Tfrmhyyebz>(Reminder::LowBalance, "Y1");
    registerReminder<Tfrmjftx>(Reminder::Points, nullptr);
    registerWindow(QStringLiteral("J2"), WindowEntry::Kind::Modal,
                   [](QWidget* parent) -> QWidget* { return new Tfrmautosj(accountDb(), parent); });
}

}  // namespace mc::messages
