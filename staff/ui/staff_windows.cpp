/*
 * Maps menu codes to factories that create the staff and wage windows, each marked either Modal or
 * Child. Every factory fetches the account connection at the moment it is called, so a window
 * receives the connection that exists when it is opened.
 */
#include "staff_windows.h"

#include "database.h"
#include "frmdepart.h"
#include "frmgzjs.h"
#include "frmgzjsset.h"
#include "frmkqjg.h"
#include "frmxstj.h"
#include "frmyg.h"
#include "frmygclass.h"
#include "frmygjbgz.h"
#include "window_registry.h"

namespace mc::staff {

namespace {

// Looks up the named connection. Qt's default for this call also opens it if it is not yet open.
QSqlDatabase accountDb()
{
    return QSqlDatabase::database(db::accountConnection);
}

}  // namespace

void registerWindows()
{
    // The department window in maintenance mode, as opposed to the mode used by its pick() call.
    registerWindow(QStringLiteral("B1"), WindowEntry::Kind::Modal, [](QWidget* parent) -> QWidget* {
        return new Tfrmdepart(accountDb(), Tfrmdepart::Mode::Maintenance, parent);
    });
    registerWindow(QStringLiteral("N17"), WindowEntry::Kind::Modal,
                   [](QWidget* parent) -> QWidget* { return new Tfrmygclass(accountDb(), parent); });
    registerWindow(QStringLiteral("R1"), WindowEntry::Kind::Child,
                   [](QWidget* parent) -> QWidget* { return new Tfrmyg(accountDb(), parent); });
    registerWindow(QStringLiteral("J5"), WindowEntry::Kind::Child,
                   [](QWidget* parent) -> QWidget* { return new Tfrmygjbgz(accountDb(), parent); });
    registerWindow(QStringLiteral("T3"), WindowEntry::Kind::Modal,
                   [](QWidget* parent) -> QWidget* { return new Tfrmgzjsset(accountDb(), parent); });
    registerWindow(QStringLiteral("K1"), WindowEntry::Kind::Child,
                   [](QWidget* parent) -> QWidget* { return new Tfrmkqjg(accountDb(), parent); });
    registerWindow(QStringLiteral("G3"), WindowEntry::Kind::Child,
                   [](QWidget* parent) -> QWidget* { return new Tfrmgzjs(accountDb(), parent); });
    registerWindow(QStringLiteral("T5"), WindowEntry::Kind::Child,
                   [](QWidget* parent) -> QWidget* { return new Tfrmxstj(accountDb(), parent); });
}

}  // namespace mc::staff
