/*
 * Opens and closes named Qt SQL connections to SQLite files or to a PostgreSQL server, and runs
 * statements on them. Each open goes through fresh, which first closes any connection of the same
 * name; closeConnection forgets the cached statements before removing the connection. Every
 * statement passes through run, which binds dates as canonical text via boundValue, and toDateTime
 * turns that text or a native date back into a QDateTime. exec and browse differ only in whether
 * the query can scroll back, and scalar sends selects through the statement cache.
 */
#include "database.h"

#include "create.h"
#include "statement_cache.h"

#include <QFileInfo>
#include <QSqlError>

namespace mc::db {

namespace {

QSqlDatabase fresh(const QString& driver, const QString& connectionName)
{
    // Reopening under a name already in use goes through closeConnection, so the old connection's
    // cached statements are dropped too.
    if (QSqlDatabase::contains(connectionName))
        closeConnection(connectionName);
    return QSqlDatabase::addDatabase(driver, connectionName);
}

void prepareSqlite(QSqlDatabase& db)
{
    // WAL lets readers go on while another workstation writes; foreign keys stay off because
    // the business rules own integrity.
    exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    // With WAL, NORMAL syncs less often than FULL; a power loss may lose the last commits but does
    // not corrupt the file.
    exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
}

QSqlDatabase openSqliteFile(const QString& connectionName, const QString& file)
{
    QSqlDatabase db = fresh(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    // A second workstation waits for the lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!db.open())
        throw DbError(db.lastError());
    prepareSqlite(db);
    return db;
}

}  // namespace

QSqlDatabase openSqlite(const QString& connectionName, const QString& file)
{
    // QSQLITE creates a missing file when it opens, so opening checks first that the file exists;
    // createSqlite checks the opposite.
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("数据库文件不存在: ") + file, QStringLiteral("0"));
    return openSqliteFile(connectionName, file);
}

QSqlDatabase createSqlite(const QString& connectionName, const QString& file)
{
    if (QFileInfo::exists(file))
        throw DbError(QStringLiteral("数据库文件已存在: ") + file, QStringLiteral("0"));
    return openSqliteFile(connectionName, file);
}

QSqlDatabase openServer(const QString& connectionName, const ServerSettings& s)
{
    QSqlDatabase db = fresh(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(s.database);
    // An empty user leaves both name and password unset, so the driver's defaults apply.
    if (!s.user.isEmpty()) {
        db.setUserName(s.user);
        db.setPassword(s.password);
    }
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open())
        throw DbError(db.lastError());
    return db;
}

ServerSettings serverSettingsOf(const QSqlDatabase& db)
{
    return {db.hostName(), db.port(), db.databaseName(), db.userName(), db.password()};
}

void closeConnection(const QString& connectionName)
{
    // Cached statements go first, while the connection is still registered under its name.
    forgetStatements(connectionName);
    {
        // The handle lives in its own block so it is destroyed before removeDatabase; false asks
        // Qt not to open the connection just to fetch it.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

Engine engineOf(const QSqlDatabase& db)
{
    return schema::engineOf(db);
}

QString canonical(const QDateTime& dt)
{
    return dt.toString(QLatin1String(canonicalFormat));
}

QDateTime toDateTime(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    if (stored.metaType().id() == QMetaType::QDateTime)
        return stored.toDateTime();
    if (stored.metaType().id() == QMetaType::QDate)
        return stored.toDate().startOfDay();
    // Text that fails the canonical format is read as a date from its first 10 characters, giving
    // the start of that day, e.g. 2024-03-05 gives midnight of 5 March.
    const QString text = stored.toString();
    QDateTime dt = QDateTime::fromString(text, QLatin1String(canonicalFormat));
    if (!dt.isValid())
        dt = QDateTime::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return dt;
}

QVariant boundValue(const QVariant& p)
{
    // Dates and times are bound as canonical text, a date as its midnight, so both engines store
    // the same text that toDateTime reads back.
    switch (p.metaType().id()) {
    case QMetaType::QDateTime:
        return canonical(p.toDateTime());
    case QMetaType::QDate:
        return canonical(p.toDate().startOfDay());
    default:
        return p;
    }
}

namespace {

QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& params, bool forwardOnly)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"), QStringLiteral("0"));
    QSqlQuery q(db);
    // exec asks for a forward-only query, which the driver can stream; browse asks for a
    // scrollable one.
    q.setForwardOnly(forwardOnly);
    // Statements without values run directly: PostgreSQL cannot prepare DDL or transaction
    // control, and there is nothing to bind.
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw DbError(q.lastError());
        return q;
    }
    // With values, the statement is prepared and each value is bound in order, so no value is
    // spliced into the SQL text.
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    for (const QVariant& p : params)
        q.addBindValue(boundValue(p));
    if (!q.exec())
        throw DbError(q.lastError());
    return q;
}

}  // namespace

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    return run(db, sql, params, true);
}

QSqlQuery browse(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    return run(db, sql, params, false);
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    // Only selects are kept: PostgreSQL cannot prepare DDL or transaction control.
    if (!sql.startsWith(QLatin1String("select "), Qt::CaseInsensitive)) {
        QSqlQuery q = exec(db, sql, params);
        // Non-selects run uncached, and a statement with no result row gives a null QVariant.
        return q.next() ? q.value(0) : QVariant();
    }
    Prepared q = prepared(db, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

QStringList firstColumn(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QStringList values;
    QSqlQuery q = exec(db, sql, params);
    // Every value is read as text, so a null comes back as an empty string.
    while (q.next())
        values << q.value(0).toString();
    return values;
}

}  // namespace mc::db
