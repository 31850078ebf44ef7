#pragma once
// Moving a file account set onto a PostgreSQL server (帐套管理 › 迁移到服务器, migrate-set).
// Every table is copied in one server transaction; the row counts and the books check must come
// out the same on both sides before the catalogue row switches to the server. The file stays,
// renamed as the pre-move backup. Any failure leaves the catalogue, the file and the server
// database as they were.

#include "database.h"
#include "result.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace mc::login {

struct TableCopied {
    QString table;
    qint64 rows = 0;
};

struct Migration {
    QList<TableCopied> tables;  // in the order copied, with the rows found on both sides
    qint64 rows = 0;
    QString backupFile;         // the file as renamed
    QString server;             // sjklj.server now
};

// Called with the rows copied so far and the rows there are to copy.
using MigrationProgress = std::function<void(qint64 done, qint64 total)>;

// Copies every table of the file set `from` onto the server database `to`, which holds no
// account set yet: the tables created, the rows with their keys, the custom member fields.
// The caller holds the write lock on `from` and a transaction on `to`. Refused when a table's
// rows or the books check come out different on the server; `tables` and `rows` of the result
// are filled.
Result<Migration> copySet(const QSqlDatabase& from, QSqlDatabase& to, const QDate& today,
                          const MigrationProgress& progress = {});

// Other workstations must have closed the set: the file is locked against writes while it is
// copied, and renamed at the end.
Result<Migration> migrateToServer(const QSqlDatabase& catalogue, const QString& appPath, const QString& setName,
                                  const db::ServerSettings& server, const QDateTime& now,
                                  const MigrationProgress& progress = {});

}  // namespace mc::login
