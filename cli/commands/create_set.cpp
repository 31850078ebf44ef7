// create-set: a new account set, as 帐套管理 creates one. `ztmc`, `memo`, `sjk` (0 file, the
// default; 1 server) and for a server `server`, `port` (5432), `database`, `username` (none: the
// operating-system login) and `password` (kept in the user's password file, never in the
// catalogue); `join` true lists a set another till already made in that database instead of
// creating one → the catalogue row as listed (`ztmc`, `memo`, `sjk`, `server`, `username`).

#include "account_sets.h"
#include "command.h"
#include "globals.h"
#include "server_sets.h"

namespace mc::cli {

namespace {

Output createSet(const Input& input, const Session& session, const QSqlDatabase&)
{
    const QSqlDatabase catalogue = QSqlDatabase::database(db::catalogueConnection);
    const QString name = input.text(QStringLiteral("ztmc"));
    const QString memo = input.text(QStringLiteral("memo"));
    const qint64 kind = input.has(QStringLiteral("sjk")) ? input.integer(QStringLiteral("sjk")) : 0;
    if (kind != 0 && kind != 1)
        return Output::failure(QStringLiteral("sjk 只能是 0（文件）或 1（服务器）"));
    Done created;
    if (kind == 0) {
        created = login::createAccountSet(catalogue, appPath, name, memo, session.now);
    } else {
        db::ServerSettings server;
        server.host = input.text(QStringLiteral("server"));
        server.port = input.has(QStringLiteral("port")) ? int(input.integer(QStringLiteral("port"))) : 5432;
        server.database = input.text(QStringLiteral("database"));
        server.user = input.text(QStringLiteral("username"));
        server.password = input.text(QStringLiteral("password"));
        created = input.flag(QStringLiteral("join")) ? login::joinServerSet(catalogue, {name, memo, server}, session.now)
                                                      : login::createServerSet(catalogue, {name, memo, server}, session.now);
    }
    if (!created)
        return Output::failure(created);
    for (const login::AccountSet& set : login::listAccountSets(catalogue))
        if (set.ztmc == name)
            return Output::success({{QStringLiteral("ztmc"), set.ztmc},
                                    {QStringLiteral("memo"), set.memo},
                                    {QStringLiteral("sjk"), set.sjk},
                                    {QStringLiteral("server"), set.server},
                                    {QStringLiteral("username"), set.username}},
                                   created.message.isEmpty() ? QStringLiteral("帐套创建成功") : created.message);
    return Output::failure(QStringLiteral("帐套创建后没有在帐套列表中找到"));
}

const Registration registration{{
    QStringLiteral("create-set"),
    QStringLiteral("T1"),  // 系统设置
    {{QStringLiteral("ztmc"), KeyType::Text, true},
     {QStringLiteral("memo"), KeyType::Text, true},
     {QStringLiteral("sjk"), KeyType::Integer},
     {QStringLiteral("server"), KeyType::Text},
     {QStringLiteral("port"), KeyType::Integer},
     {QStringLiteral("database"), KeyType::Text},
     {QStringLiteral("username"), KeyType::Text},
     {QStringLiteral("password"), KeyType::Text},
     {QStringLiteral("join"), KeyType::Bool}},
    {},
    createSet,
}};

}  // namespace

}  // namespace mc::cli
