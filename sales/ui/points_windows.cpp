/*
 * Registers four points windows with the window registry under their menu codes. Each factory
 * takes the account connection by name at the moment the window is created. D1 opens as a child
 * window and gets the library card reader; the other three open as modal dialogs.
 */
#include "points_windows.h"

#include "database.h"
#include "frmjfdh.h"
#include "frmjfjp.h"
#include "frmxfclass.h"
#include "frmxfjf.h"
#include "tavrik_card_reader.h"
#include "window_registry.h"

namespace mc::sales {

void registerPointsWindows()
{
    // A lambda rather than a stored handle, so each window gets the named connection when it
    // opens.
    const auto accountDb = [] { return QSqlDatabase::database(db::accountConnection); };
    registerWindow(QStringLiteral("D1"), WindowEntry::Kind::Child, [accountDb](QWidget* parent) -> QWidget* {
        return new Tfrmjfdh(accountDb(), devices::libraryReader(), parent);
    });
    registerWindow(QStringLiteral("G5"), WindowEntry::Kind::Modal,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmxfjf(accountDb(), parent); });
    registerWindow(QStringLiteral("F2"), WindowEntry::Kind::Modal,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmjfjp(accountDb(), parent); });
    registerWindow(QStringLiteral("L2"), WindowEntry::Kind::Modal,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmxfclass(accountDb(), parent); });
}

}  // namespace mc::sales
