/*
 * Registers seven window factories under their menu codes, each as a modal window or an MDI child.
 * Every factory builds its window on the account database connection, looked up each time the
 * window is opened. The handover window also gets a callback that takes the application back to
 * login.
 */
#include "money_windows.h"

#include "database.h"
#include "frmactorzm.h"
#include "frmczye.h"
#include "frmgszh.h"
#include "frmjjb.h"
#include "frmjjbcx.h"
#include "frmyybb.h"
#include "window_registry.h"

#include <QPointer>

namespace mc::reports {

void registerMoneyWindows()
{
    // The connection is fetched by name on each call, not once at registration, so each window
    // gets the connection as it stands when it opens.
    const auto accountDb = [] { return QSqlDatabase::database(db::accountConnection); };
    registerWindow(QStringLiteral("G6"), WindowEntry::Kind::Modal,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmgszh(accountDb(), parent); });
    registerWindow(QStringLiteral("M3"), WindowEntry::Kind::Child,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmactorzm(accountDb(), parent); });
    registerWindow(QStringLiteral("N30"), WindowEntry::Kind::Modal, [accountDb](QWidget* parent) -> QWidget* {
        // A QPointer turns null if the top-level window is destroyed, so the callback never hands
        // a dangling pointer to returnToLogin.
        const QPointer<QWidget> main = parent ? parent->window() : nullptr;
        return new Tfrmjjb(accountDb(), [main] { returnToLogin(main); }, parent);
    });
    registerWindow(QStringLiteral("C2"), WindowEntry::Kind::Child,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmjjbcx(accountDb(), parent); });
    registerWindow(QStringLiteral("B2"), WindowEntry::Kind::Child,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmyybb(accountDb(), parent); });
    registerWindow(QStringLiteral("O1"), WindowEntry::Kind::Child, [accountDb](QWidget* parent) -> QWidget* {
        // The current date is read when the window opens, so the month window starts on the
        // business month containing that day.
        return new Tfrmmonthcount(accountDb(), QDate::currentDate(), parent);
    });
    registerWindow(QStringLiteral("T6"), WindowEntry::Kind::Child,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmczye(accountDb(), parent); });
}

}  // namespace mc::reports
