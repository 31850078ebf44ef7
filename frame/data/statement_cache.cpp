#include "statement_cache.h"

#include "database.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>

#include <algorithm>
#include <utility>

namespace mc::db {

namespace {

// Beyond this many texts on one connection the idle ones are dropped: texts built around
// column lists must not grow the server's prepared statements without end.
constexpr qsizetype maxStatements = 256;

struct Kept {
    QSqlQuery query;
    bool busy = false;
};

struct Connection {
    QPointer<QSqlDriver> driver;  // null once the connection's driver is gone
    QHash<QString, std::shared_ptr<Kept>> statements;
};

// Per thread, as connections are: a connection is used only on the thread that opened it.
QHash<QString, Connection>& connections()
{
    thread_local QHash<QString, Connection> c;
    return c;
}

void bindAll(QSqlQuery& q, const QVariantList& params)
{
    for (qsizetype n = 0; n < params.size(); ++n)
        q.bindValue(int(n), boundValue(params[n]));
}

void dropIdle(Connection& c)
{
    c.statements.removeIf([](const auto& entry) { return !entry.value()->busy; });
}

}  // namespace

Prepared::Prepared(QSqlQuery* kept, bool* busy) : query_(kept), busy_(busy)
{
    *busy_ = true;
}

Prepared::Prepared(std::unique_ptr<QSqlQuery> own) : query_(own.get()), own_(std::move(own)) {}

Prepared::Prepared(Prepared&& other) noexcept
    : query_(std::exchange(other.query_, nullptr)), busy_(std::exchange(other.busy_, nullptr)),
      keep_(std::move(other.keep_)), own_(std::move(other.own_))
{
}

Prepared::~Prepared()
{
    if (!busy_)
        return;
    query_->finish();
    *busy_ = false;
}

Prepared prepared(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"), QStringLiteral("0"));
    Connection& c = connections()[db.connectionName()];
    if (c.driver != db.driver()) {
        // The name was opened again: the kept statements belong to the old connection.
        c.statements.clear();
        c.driver = db.driver();
    }
    std::shared_ptr<Kept> kept = c.statements.value(sql);
    if (kept && kept->busy) {
        // The same text again while the first call's rows are still being read: a one-off.
        auto own = std::make_unique<QSqlQuery>(db);
        own->setForwardOnly(true);
        if (!own->prepare(sql))
            throw DbError(own->lastError());
        bindAll(*own, params);
        if (!own->exec())
            throw DbError(own->lastError());
        return Prepared(std::move(own));
    }
    if (!kept) {
        if (c.statements.size() >= maxStatements)
            dropIdle(c);
        kept = std::make_shared<Kept>(Kept{QSqlQuery(db), false});
        kept->query.setForwardOnly(true);
        if (!kept->query.prepare(sql))
            throw DbError(kept->query.lastError());
        c.statements.insert(sql, kept);
    }
    bindAll(kept->query, params);
    if (!kept->query.exec()) {
        const DbError error(kept->query.lastError());
        c.statements.remove(sql);
        throw error;
    }
    // The handle keeps the statement alive even when the cache drops it meanwhile.
    Prepared rows(&kept->query, &kept->busy);
    rows.keep_ = std::move(kept);
    return rows;
}

void insertRows(const QSqlDatabase& db, const QString& target, int columns, const QVariantList& values)
{
    // The oldest SQLite builds bind at most 999 values to a statement.
    const qsizetype perStatement = std::max(1, 999 / columns);
    const QString row = u'(' + QStringLiteral("?, ").repeated(columns - 1) + QStringLiteral("?)");
    const qsizetype rows = values.size() / columns;
    for (qsizetype first = 0; first < rows; first += perStatement) {
        const qsizetype n = std::min(perStatement, rows - first);
        QStringList marks(n, row);
        prepared(db, QStringLiteral("insert into %1 values%2").arg(target, marks.join(QStringLiteral(", "))),
                 values.mid(first * columns, n * columns));
    }
}

void forgetStatements(const QString& connectionName)
{
    connections().remove(connectionName);
}

}  // namespace mc::db
