/*
 * Registers the member windows under the keys N3, N8 and N9, each built by a factory on the
 * account connection. N8 opens as modal and the other two as child windows. The member operation
 * windows are added last through their own registration, so this one call sets up both.
 */
#include "members_windows.h"

#include "database.h"
#include "frmcardclass.h"
#include "frmmembergl.h"
#include "frmmemberreg.h"
#include "member_operation_registration.h"
#include "window_registry.h"

namespace mc::members {

void registerWindows()
{
    registerWindow(QStringLiteral("N3"), WindowEntry::Kind::Child, [](QWidget* parent) -> QWidget* {
        return new Tfrmcardclass(QSqlDatabase::database(db::accountConnection), parent);
    });
    registerWindow(QStringLiteral("N8"), WindowEntry::Kind::Modal, [](QWidget* parent) -> QWidget* {
        return new Tfrmmemberreg(QSqlDatabase::database(db::accountConnection), parent);
    });
    registerWindow(QStringLiteral("N9"), WindowEntry::Kind::Child, [](QWidget* parent) -> QWidget* {
        return new Tfrmmembergl(QSqlDatabase::database(db::accountConnection), parent);
    });
    registerMemberOperationWindows();
}

}  // namespace mc::members
