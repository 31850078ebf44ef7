/*
 * Registers the two member query windows as child windows under their menu keys, each built on the
 * account database connection when it opens.
 */
#include "member_query_windows.h"

#include "database.h"
#include "frmmembercx.h"
#include "frmmemberzm.h"
#include "window_registry.h"

#include <QDate>

namespace mc::queries {

void registerWindows()
{
    // The connection is looked up each time a window opens, not at registration; N11 also gets
    // today's date for its opening month.
    const auto accountDb = [] { return QSqlDatabase::database(db::accountConnection); };
    registerWindow(QStringLiteral("N11"), WindowEntry::Kind::Child, [accountDb](QWidget* parent) -> QWidget* {
        return new Tfrmmemberzm(accountDb(), QDate::currentDate(), parent);
    });
    registerWindow(QStringLiteral("M2"), WindowEntry::Kind::Child,
                   [accountDb](QWidget* parent) -> QWidget* { return new Tfrmmembercx(accountDb(), parent); });
}

}  // namespace mc::queries
