/*
 * Owns a connection opened under a fresh own-<uuid> name and removes it on close or destruction.
 */
#include "scoped_connection.h"

#include "database.h"

#include <QUuid>

namespace mc::db {

ScopedConnection::ScopedConnection(const std::function<QSqlDatabase(const QString& name)>& open)
    : name_(QStringLiteral("own-") + QUuid::createUuid().toString(QUuid::Id128))
{
    try {
        db_ = open(name_);
    } catch (...) {
        close();
        throw;
    }
}

ScopedConnection::~ScopedConnection()
{
    close();
}

void ScopedConnection::close()
{
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_))
        closeConnection(name_);
}

}  // namespace mc::db
