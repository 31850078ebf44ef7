#pragma once
// A connection of its own for one piece of work, under a name no other code uses, removed on
// every path.

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace mc::db {

class ScopedConnection {
public:
    // `open` opens the connection under the name it is given (openSqlite, openServer, …).
    explicit ScopedConnection(const std::function<QSqlDatabase(const QString& name)>& open);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    QSqlDatabase& db() { return db_; }
    // Closes it early, before its file is renamed, say.
    void close();

private:
    QString name_;
    QSqlDatabase db_;
};

}  // namespace mc::db
