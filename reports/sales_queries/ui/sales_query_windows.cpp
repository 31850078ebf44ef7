/*
 * Registers this module's two query windows as child windows under the keys N14 and J3. Each
 * factory opens its window on the account connection.
 */
#include "sales_query_windows.h"

#include "database.h"
#include "frmjfcx.h"
#include "frmspxs.h"
#include "window_registry.h"

namespace mc::reports {

void registerSalesQueryWindows()
{
    // The connection is looked up each time a window is created, not once at registration.
    const auto accountDb = [] { return QSqlDatabase::database(db::accountConnection); };
    registerWindow(QStringLiteral("N14"), WindowEntry::Kind::Child,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmspxs(accountDb(), parent); });
    registerWindow(QStringLiteral("J3"), WindowEntry::Kind::Child,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmjfcx(accountDb(), parent); });
}

}  // namespace mc::reports
