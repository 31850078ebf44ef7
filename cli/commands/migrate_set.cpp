// migrate-set: moves a file account set onto a PostgreSQL server, as 帐套管理 › 迁移到服务器
// does. `ztmc` (the set), `server`, `port` (5432), `database` (an existing database holding no
// account set), `username`, `password` → `tables` (each `table` with its `rows`), `rows`,
// `server` (the catalogue's new "host:port/database") and `backup` (the file as renamed).
// Progress goes to standard error every tenth of the way.

#include "command.h"
#include "database.h"
#include "globals.h"
#include "set_migration.h"

#include <QJsonArray>
#include <QTextStream>

namespace mc::cli {

namespace {

Output migrateSet(const Input& input, const Session& session, const QSqlDatabase&)
{
    db::ServerSettings server;
    server.host = input.text(QStringLiteral("server"));
    server.port = input.has(QStringLiteral("port")) ? int(input.integer(QStringLiteral("port"))) : 5432;
    server.database = input.text(QStringLiteral("database"));
    server.user = input.text(QStringLiteral("username"));
    server.password = input.text(QStringLiteral("password"));
    int shown = -1;
    const auto moved = login::migrateToServer(
        QSqlDatabase::database(db::catalogueConnection), appPath, input.text(QStringLiteral("ztmc")), server,
        session.now, [&shown](qint64 done, qint64 total) {
            const int tenth = total > 0 ? int(done * 10 / total) : 10;
            if (tenth != shown) {
                shown = tenth;
                QTextStream(stderr) << "迁移到服务器 " << tenth * 10 << "%" << Qt::endl;
            }
        });
    if (!moved)
        return Output::failure(moved);
    QJsonArray tables;
    for (const login::TableCopied& t : moved.value.tables)
        tables.append(QJsonObject{{QStringLiteral("table"), t.table}, {QStringLiteral("rows"), t.rows}});
    return Output::success({{QStringLiteral("tables"), tables},
                            {QStringLiteral("rows"), moved.value.rows},
                            {QStringLiteral("server"), moved.value.server},
                            {QStringLiteral("backup"), moved.value.backupFile}},
                           moved.message);
}

const Registration registration{{
    QStringLiteral("migrate-set"),
    QStringLiteral("T1"),  // 系统设置
    {{QStringLiteral("ztmc"), KeyType::Text, true},
     {QStringLiteral("server"), KeyType::Text, true},
     {QStringLiteral("port"), KeyType::Integer},
     {QStringLiteral("database"), KeyType::Text, true},
     {QStringLiteral("username"), KeyType::Text},
     {QStringLiteral("password"), KeyType::Text}},
    {},
    migrateSet,
}};

}  // namespace

}  // namespace mc::cli
