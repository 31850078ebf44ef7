/*
 * Validates server connection settings, converts between ServerSettings and the catalogue's
 * "host:port/database" text, and lists server-kind rows in sjklj, either by building a new account
 * set in an empty PostgreSQL database or by joining a database that already holds one. Both paths
 * check the name and settings before connecting and decide whether a database holds a set by
 * looking for the gsyg table. A typed password goes to db::storeServerPassword and the row's
 * userpwd is written as an empty text; moveOldServerPassword moves a password still left in an
 * older row into that store.
 */
#include "server_sets.h"

#include "create.h"
#include "data_files.h"
#include "password_file.h"
#include "scoped_connection.h"
#include "table.h"
#include "transaction.h"

#include <optional>

namespace mc::login {

namespace {

db::ScopedConnection connectServer(const db::ServerSettings& server)
{
    return db::ScopedConnection([&](const QString& name) { return db::openServer(name, server); });
}

QString connectionRefused(const db::DbError& e)
{
    return QStringLiteral("无法连接数据库服务器\n") + e.message();
}

// The rules a new catalogue row of the server kind obeys; an empty text when they hold.
QString checkNewServerRow(const QSqlDatabase& catalogue, const NewServerSet& set)
{
    // Name rules first, then settings, then the catalogue: the first failure supplies the message.
    if (const QString refused = checkNewSetName(set.ztmc, set.memo); !refused.isEmpty())
        return refused;
    if (const QString refused = checkServerSettings(set.server); !refused.isEmpty())
        return refused;
    if (db::scalar(catalogue, QStringLiteral("select count(*) from sjklj where ztmc = ?"), {set.ztmc}).toInt() > 0)
        return QStringLiteral("该帐套名称已经存在");
    return {};
}

void listServerSet(const QSqlDatabase& catalogue, const NewServerSet& set, const QDateTime& now)
{
    // dlfs becomes 1 when no user was typed and 0 otherwise; userpwd is a literal empty text, so
    // no password reaches the catalogue.
    db::exec(catalogue,
             QStringLiteral("insert into sjklj(ztmc, memo, sjk, server, username, userpwd, dlfs, lastload, ztjlsj) "
                            "values(?, ?, 1, ?, ?, '', ?, false, ?)"),
             {set.ztmc, set.memo, serverText(set.server), set.server.user, set.server.user.isEmpty() ? 1 : 0, now});
}

}  // namespace

QString checkServerSettings(const db::ServerSettings& s)
{
    if (s.host.trimmed().isEmpty())
        return QStringLiteral("必须录入服务器地址");
    // Ports outside 1 to 65535 are refused before any connection is tried.
    if (s.port < 1 || s.port > 65535)
        return QStringLiteral("端口必须是1到65535之间的数字");
    if (s.database.trimmed().isEmpty())
        return QStringLiteral("必须录入数据库名称");
    // The catalogue keeps "host:port/database".
    if (s.host.contains(u'/') || s.database.contains(u'/'))
        return QStringLiteral("服务器地址和数据库名称不能包含 /");
    return {};
}

bool holdsAccountSet(const QSqlDatabase& server)
{
    // Only the connection's current schema counts: a gsyg table in another schema does not make
    // the database taken.
    return db::scalar(server, QStringLiteral("select count(*) from information_schema.tables "
                                             "where table_schema = current_schema() and table_name = ?"),
                      {QStringLiteral("gsyg")})
               .toInt() > 0;
}

QString serverText(const db::ServerSettings& s)
{
    // E.g. host db, port 5432, database books give "db:5432/books", which serverOf reads back into
    // the same three values.
    return QStringLiteral("%1:%2/%3").arg(s.host).arg(s.port).arg(s.database);
}

db::ServerSettings serverOf(const AccountSet& set)
{
    db::ServerSettings s;
    QString address = set.server;
    s.database = set.ztmc;
    // The database is the text after the first slash, or the set's name when there is none.
    if (const int slash = address.indexOf(u'/'); slash >= 0) {
        s.database = address.mid(slash + 1);
        address.truncate(slash);
    }
    const int colon = address.lastIndexOf(u':');
    bool portOk = false;
    // The port is used only when the text after the last colon parses as a number and the colon is
    // not the first character; e.g. "db:5433/books" gives host db, port 5433, while "db" leaves
    // the port at its default and the whole text as the host.
    const int port = colon > 0 ? address.mid(colon + 1).toInt(&portOk) : 0;
    s.host = portOk ? address.left(colon) : address;
    if (portOk)
        s.port = port;
    // With dlfs 1 the user and password stay empty.
    if (set.dlfs != 1) {
        s.user = set.username;
        // Rows entered by hand before passwords moved to the password file.
        s.password = set.userpwd;
    }
    return s;
}

Done moveOldServerPassword(const QSqlDatabase& catalogue, AccountSet& set)
{
    // File sets and rows whose userpwd is already empty need nothing.
    if (set.sjk != 1 || set.userpwd.isEmpty())
        return Done::success();
    db::ServerSettings server = serverOf(set);
    // Set again here because serverOf leaves the password empty for dlfs 1 rows, and those still
    // have to move it.
    server.password = set.userpwd;
    // Without a user name libpq logs in as the operating-system user: any user matches.
    if (server.user.isEmpty())
        server.user = QStringLiteral("*");
    const QString failed = QStringLiteral("帐套 %1 的服务器口令仍保存在帐套列表中，无法移入口令文件\n").arg(set.ztmc);
    // The password file is written before the catalogue is touched; if writing fails, userpwd
    // stays in the row.
    if (const QString error = db::storeServerPassword(server); !error.isEmpty())
        return Done::failure(failed + error);
    try {
        // Only the password that was moved: a row changed meanwhile keeps its own.
        db::exec(catalogue, QStringLiteral("update sjklj set userpwd = '' where ztmc = ? and userpwd = ?"),
                 {set.ztmc, set.userpwd});
    } catch (const db::DbError& e) {
        return Done::failure(failed + e.message());
    }
    // Cleared even when the update matched no row because the row was changed meanwhile.
    set.userpwd.clear();
    return Done::success();
}

Done testServerConnection(const db::ServerSettings& server)
{
    if (const QString refused = checkServerSettings(server); !refused.isEmpty())
        return Done::failure(refused);
    try {
        db::ScopedConnection c = connectServer(server);
        // A query is run, not only the open, so a round trip is needed for success.
        db::scalar(c.db(), QStringLiteral("select 1"));
    } catch (const db::DbError& e) {
        return Done::failure(connectionRefused(e));
    }
    return Done::success({}, QStringLiteral("连接成功"));
}

Done createServerSet(const QSqlDatabase& catalogue, const NewServerSet& set, const QDateTime& now)
{
    try {
        if (const QString refused = checkNewServerRow(catalogue, set); !refused.isEmpty())
            return Done::failure(refused);
        // Held in an optional so the connect has its own try and message while the connection
        // lives on for the rest of the function.
        std::optional<db::ScopedConnection> server;
        try {
            server.emplace([&](const QString& name) { return db::openServer(name, set.server); });
        } catch (const db::DbError& e) {
            return Done::failure(connectionRefused(e));
        }
        QSqlDatabase& db = server->db();
        if (holdsAccountSet(db))
            return Done::failure(databaseTaken);

        // Both transactions stay open until the end; every early return or throw before the
        // commits leaves the catalogue row and the server tables uncommitted.
        db::Transaction listed(catalogue);
        listServerSet(catalogue, set, now);
        // PostgreSQL creates tables inside a transaction: a failure leaves the database empty.
        db::Transaction built(db);
        // createTables reports by text; throwing it as DbError lets the outer catch report it like
        // any other database error.
        if (const QString error = schema::createTables(db, schema::accountSetTables()); !error.isEmpty())
            throw db::DbError(error, QStringLiteral("0"));
        addTemplateRows(db);
        // The password is stored before the commits, so a failure to store it leaves neither the
        // tables nor the row committed.
        if (!set.server.password.isEmpty()) {
            if (const QString error = db::storeServerPassword(set.server); !error.isEmpty())
                return Done::failure(QStringLiteral("出现错误，无法保存\n") + error);
        }
        built.commit();
        listed.commit();
    } catch (const db::DbError& e) {
        return Done::failure(e.saveMessage());
    }
    return Done::success({}, QStringLiteral("帐套创建成功"));
}

Done joinServerSet(const QSqlDatabase& catalogue, const NewServerSet& set, const QDateTime& now)
{
    try {
        if (const QString refused = checkNewServerRow(catalogue, set); !refused.isEmpty())
            return Done::failure(refused);
        try {
            // The connection ends with this block, before the password is stored and the row
            // listed.
            db::ScopedConnection server = connectServer(set.server);
            if (!holdsAccountSet(server.db()))
                return Done::failure(noSetToJoin);
        } catch (const db::DbError& e) {
            return Done::failure(connectionRefused(e));
        }
        // The password first: a row without it could not open the set on this till.
        if (!set.server.password.isEmpty()) {
            if (const QString error = db::storeServerPassword(set.server); !error.isEmpty())
                return Done::failure(QStringLiteral("出现错误，无法保存\n") + error);
        }
        // A single insert, so no transaction is needed for the catalogue.
        listServerSet(catalogue, set, now);
    } catch (const db::DbError& e) {
        return Done::failure(e.saveMessage());
    }
    return Done::success({}, setJoined);
}

}  // namespace mc::login
