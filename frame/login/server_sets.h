#pragma once
// Account sets on a PostgreSQL server: where the catalogue keeps them, testing a connection and
// creating a new set. The catalogue row holds host, port, database and user only; a password
// goes into the user's own password file (see password_file.h).

#include "account_sets.h"
#include "database.h"
#include "result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace mc::login {

// sjklj.server of a server set: "host:port/database". Older rows hold "host" or "host:port";
// their database is the set's name.
QString serverText(const db::ServerSettings& server);
// The connection settings of a catalogue row, without a password: libpq finds it in the
// password file (or the set uses the operating-system login).
db::ServerSettings serverOf(const AccountSet& set);

// A server row from before passwords moved out of the catalogue still holds one in userpwd: on
// first use it goes into the password file and the catalogue field is emptied, in that order, so
// it is never lost. When the file cannot be written the catalogue keeps it (the set still opens)
// and the failure says why. `set` is the row as listed; it is left without the password.
Done moveOldServerPassword(const QSqlDatabase& catalogue, AccountSet& set);

// The server, port and database rules; an empty text when they hold.
QString checkServerSettings(const db::ServerSettings& server);

// True when the server database already holds an account set's tables.
bool holdsAccountSet(const QSqlDatabase& server);
inline const QString databaseTaken = QStringLiteral("该数据库中已经有帐套，请换一个数据库");

// Connects with the settings as typed; "连接成功" or the reason it failed.
Done testServerConnection(const db::ServerSettings& server);

struct NewServerSet {
    QString ztmc;
    QString memo;
    db::ServerSettings server;  // user empty: the operating-system login (dlfs 1)
};

// Creates every table and the template rows in the server database (which must exist and hold
// no account set yet) and lists the set in the catalogue, all or nothing. A typed password is
// kept in the password file only.
Done createServerSet(const QSqlDatabase& catalogue, const NewServerSet& set, const QDateTime& now);

// Lists a set that already lives in the server database in this workstation's catalogue, as
// each further till does: nothing on the server changes. A typed password is kept in the
// password file only.
Done joinServerSet(const QSqlDatabase& catalogue, const NewServerSet& set, const QDateTime& now);
inline const QString noSetToJoin = QStringLiteral("该数据库中还没有帐套，无法加入");
inline const QString setJoined = QStringLiteral("帐套已加入本机的帐套列表");

// The name and description rules a new set of either kind obeys; an empty text when they hold.
QString checkNewSetName(const QString& name, const QString& description);

}  // namespace mc::login
