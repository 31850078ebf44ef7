#include "staff_windows.h"

#include "database.h"
#include "frmdepart.h"
#include "frmyg.h"
#include "frmygclass.h"
#include "frmgzjs.h"
#include "frmgzjsset.h"
#include "frmkqjg.h"
#include "frmxstj.h"
#include "frmygjbgz.h"
#include "window_registry.h"

namespace mc::staff {

namespace {

QSqlDatabase accountDb()
{
    return QSqlDatabase::database(db::accountConnection);
}

}  // namespace

void registerWindows()
{
    registerWindow(QStringLiteral("B1"), WindowEntry::Kind::Modal, [](QWidget* parent) -> QWidget* {
        return new Tfrmdepart(accountDb(), Tfrmdepart::Mode::Maintenance, parent);
    });
    registerWindow(QStringLiteral("N17"), WindowEntry::Kind::Modal,
                   [](QWidget* parent) -> QWidget* { return new Tfrmygclass(accountDb(), parent); });
    registerWindow(QStringLiteral("R1"), WindowEntry::Kind::Child,
                   [](QWidget* parent) -> QWidget* { return new Tfrmyg(accountDb(), parent); });
}

}  // namespace mc::staff
