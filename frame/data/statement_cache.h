#pragma once
// Statements prepared once per connection and reused. PostgreSQL then plans a statement once and
// each call is one round trip instead of three (prepare, execute, deallocate); SQLite parses it
// once. The hot operations (checkout, registration, counters, document numbers) read and write
// through these; everything else keeps using exec().
//
// A statement whose result columns can change while the connection is open (a select of *
// over a table that custom fields widen) must not go through the cache: PostgreSQL refuses a
// kept statement whose row type changed.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace mc::db {

// The rows of one call of a kept statement. Read them before the handle goes: it then releases
// the statement (SQLite's read snapshot with it) for the next call.
class Prepared {
public:
    Prepared(Prepared&& other) noexcept;
    Prepared& operator=(Prepared&&) = delete;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared();

    bool next() { return query_->next(); }
    QVariant value(int column) const { return query_->value(column); }
    QSqlRecord record() const { return query_->record(); }
    int numRowsAffected() const { return query_->numRowsAffected(); }
    const QSqlQuery& query() const { return *query_; }

private:
    friend Prepared prepared(const QSqlDatabase&, const QString&, const QVariantList&);
    Prepared(QSqlQuery* kept, bool* busy);
    explicit Prepared(std::unique_ptr<QSqlQuery> own);

    QSqlQuery* query_ = nullptr;
    bool* busy_ = nullptr;               // the kept statement's flag, while this call holds it
    std::shared_ptr<void> keep_;         // the kept statement, alive even if the cache drops it
    std::unique_ptr<QSqlQuery> own_;     // a one-off statement when the kept one was in use
};

// Runs `sql` with positional parameters on the connection's kept statement for that text,
// preparing it on first use; throws DbError on failure, as exec() does.
Prepared prepared(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// Inserts rows into `target`, "table(column, …)": `values` holds `columns` values per row, the
// rows one after another. As few statements as the engines' limit on bound values allows (one
// for a voucher's lines), each kept for its number of rows; the rows get their keys in order.
void insertRows(const QSqlDatabase& db, const QString& target, int columns, const QVariantList& values);

// Drops the kept statements of a connection; closeConnection does it before closing.
void forgetStatements(const QString& connectionName);

}  // namespace mc::db
