/*
 * Moves a file account set onto a PostgreSQL server. copySet creates the tables on the server,
 * adds the file's custom member columns, copies every table in batches, and then compares row
 * counts and a books check between file and server. migrateToServer finds the catalogue row,
 * refuses a set already on a server or a database already holding gsyg, takes the file's write
 * lock, runs the copy in a server transaction and rewrites the catalogue row in a second
 * transaction. Only after a WAL checkpoint and renaming the file to a timestamped backup are both
 * transactions committed; a failure returned before the rename leaves both uncommitted and the
 * file in place.
 */
#include "set_migration.h"

#include "account_sets.h"
#include "books_check.h"
#include "create.h"
#include "custom_fields.h"
#include "data_files.h"
#include "ddl.h"
#include "password_file.h"
#include "scoped_connection.h"
#include "server_sets.h"
#include "statement_cache.h"
#include "table.h"
#include "transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

namespace mc::login {

namespace {

QString sqlName(std::string_view name)
{
    return QString::fromStdString(schema::quoteName(name));
}

// Custom member fields are real columns of membercurlist that the description does not list:
// they are added on the server as the member-field window adds them.
void addCustomColumns(const QSqlDatabase& file, const QSqlDatabase& server, const QDate& today)
{
    // Only definitions whose column exists in the file's membercurlist are added.
    QSqlQuery q = db::exec(file, QStringLiteral("select fieldname, fieldclass, fieldlong, isbx from selffields"));
    const QSqlRecord have = file.record(QStringLiteral("membercurlist"));
    while (q.next()) {
        if (have.indexOf(q.value(0).toString()) < 0)
            continue;  // a definition whose column is gone
        members::FieldDefinition f;
        f.name = q.value(0).toString();
        f.type = q.value(1).toString();
        f.length = q.value(2).toString();
        f.required = q.value(3).toBool();
        // The server record is read again for each definition, so a column added on an earlier
        // pass is seen and a name listed twice is added once.
        const QSqlRecord now = server.record(QStringLiteral("membercurlist"));
        if (now.indexOf(f.name) < 0)
            db::exec(server, members::addColumnStatement(server, f, today));
    }
}

// A value read from the file, as the server's column takes it: SQLite keeps yes/no as 0 and 1.
QVariant serverValue(const QVariant& v, schema::ColumnType type)
{
    if (type != schema::ColumnType::Boolean)
        return v;
    // A null stays a null, typed as bool; any non-zero integer becomes true, e.g. 1 gives true and
    // 0 gives false.
    return v.isNull() ? QVariant(QMetaType::fromType<bool>()) : QVariant(v.toInt() != 0);
}

qint64 copyTable(const QSqlDatabase& file, const QSqlDatabase& server, const schema::Table& table,
                 const std::function<void()>& rowCopied)
{
    const QString name = QString::fromUtf8(table.name.data(), qsizetype(table.name.size()));
    // The columns come from the file itself, not the description, so the custom columns of
    // membercurlist are copied too.
    const QSqlRecord columns = file.record(name);
    QHash<QString, schema::ColumnType> types;
    for (const schema::Column& c : table.columns)
        types.insert(QString::fromUtf8(c.name.data(), qsizetype(c.name.size())).toLower(), c.type);
    QStringList names;
    QList<schema::ColumnType> columnTypes;
    for (int i = 0; i < columns.count(); ++i) {
        names << sqlName(columns.fieldName(i).toStdString());
        // The lookup lower-cases both sides; a column the description lacks, such as a custom
        // field, counts as Memo, which serverValue passes through unchanged.
        columnTypes << types.value(columns.fieldName(i).toLower(), schema::ColumnType::Memo);
    }
    const QString target = QStringLiteral("%1(%2)").arg(sqlName(table.name), names.join(u','));
    QSqlQuery rows = db::exec(file, QStringLiteral("select %1 from %2").arg(names.join(u','), sqlName(table.name)));
    // Many rows a statement: one round trip to the server each, not one a row.
    const int perBatch = std::max(1, 999 / int(columns.count()));
    QVariantList batch;
    int inBatch = 0;
    qint64 copied = 0;
    // rowCopied runs once per row only after its batch reached the server, so progress counts rows
    // actually sent.
    const auto send = [&] {
        db::insertRows(server, target, int(columns.count()), batch);
        for (int i = 0; i < inBatch; ++i)
            rowCopied();
        copied += inBatch;
        batch.clear();
        inBatch = 0;
    };
    while (rows.next()) {
        for (int i = 0; i < columns.count(); ++i)
            batch << serverValue(rows.value(i), columnTypes[i]);
        if (++inBatch == perBatch)
            send();
    }
    // Flushes the last partial batch; an empty batch gives insertRows zero rows, so nothing is
    // sent.
    send();
    // Rows keep their keys; the next key the server hands out follows the highest copied.
    for (const schema::Column& c : table.columns)
        if (c.type == schema::ColumnType::AutoKey)
            db::exec(server, QStringLiteral("select setval(pg_get_serial_sequence(?, ?), coalesce(max(%1), 0) + 1, false) from %2")
                                 .arg(sqlName(c.name), sqlName(table.name)),
                     {sqlName(table.name), QString::fromUtf8(c.name.data(), qsizetype(c.name.size())).toLower()});
    return copied;
}

qint64 rowCount(const QSqlDatabase& db, const schema::Table& table)
{
    return db::scalar(db, QStringLiteral("select count(*) from ") + sqlName(table.name)).toLongLong();
}

QString booksSummary(const books::BooksReport& r)
{
    const books::Checked& c = r.checked;
    // Compared as text, so both sides must agree on every count and on the list of mismatches in
    // the same order.
    return QStringLiteral("会员%1 帐户%2 商品%3 单据%4 不符%5: %6")
        .arg(c.members).arg(c.accounts).arg(c.goods).arg(c.documents).arg(r.broken.size())
        .arg(r.broken.join(QStringLiteral("; ")));
}

// The file's name once it has moved: beside it, marked as the copy from before the move.
QString backupName(const QString& file, const QDateTime& now)
{
    // completeBaseName keeps everything but the last suffix: shop.db becomes shop_迁移前备份_ followed
    // by the time as yyyyMMddhhmmss, then .db.
    const QFileInfo f(file);
    return f.absolutePath() + u'/' + f.completeBaseName() + QStringLiteral("_迁移前备份_") +
           now.toString(QStringLiteral("yyyyMMddhhmmss")) + u'.' + f.suffix();
}

}  // namespace

Result<Migration> copySet(const QSqlDatabase& from, QSqlDatabase& to, const QDate& today,
                          const MigrationProgress& progress)
{
    using Out = Result<Migration>;
    Migration done;
    const std::vector<schema::Table>& tables = schema::accountSetTables();
    // Counted before the copy so progress can show a fixed total.
    qint64 total = 0;
    for (const schema::Table& t : tables)
        total += rowCount(from, t);
    // The file's books are checked before copying, for comparison with the server's afterwards.
    const books::BooksReport before = books::checkBooks(from);

    if (const QString error = schema::createTables(to, tables); !error.isEmpty())
        throw db::DbError(error, QStringLiteral("0"));
    addCustomColumns(from, to, today);
    for (const schema::Table& t : tables) {
        // done.rows accumulates across tables; progress fires every 200 rows and at the last one,
        // e.g. a total of 450 reports 200, 400 and 450.
        const qint64 rows = copyTable(from, to, t, [&] {
            if (progress && (++done.rows % 200 == 0 || done.rows == total))
                progress(done.rows, total);
        });
        const qint64 onServer = rowCount(to, t);
        // Both sides are counted again: the server must hold exactly the rows sent and the file
        // must still hold as many as were read.
        if (onServer != rows || rowCount(from, t) != rows)
            return Out::failure(QStringLiteral("表 %1 的行数不符: 文件 %2 行, 服务器 %3 行，没有迁移")
                                    .arg(QString::fromUtf8(t.name.data(), qsizetype(t.name.size())))
                                    .arg(rows).arg(onServer));
        done.tables.append({QString::fromUtf8(t.name.data(), qsizetype(t.name.size())), rows});
    }
    // A final report even when the total is 0 or already reported.
    if (progress)
        progress(total, total);
    const books::BooksReport after = books::checkBooks(to);
    if (booksSummary(after) != booksSummary(before))
        return Out::failure(QStringLiteral("服务器上的账务核对与文件不同，没有迁移\n文件: %1\n服务器: %2")
                                .arg(booksSummary(before), booksSummary(after)));
    return Out::success(done);
}

Result<Migration> migrateToServer(const QSqlDatabase& catalogue, const QString& appPath, const QString& setName,
                                  const db::ServerSettings& server, const QDateTime& now,
                                  const MigrationProgress& progress)
{
    using Out = Result<Migration>;
    if (const QString refused = checkServerSettings(server); !refused.isEmpty())
        return Out::failure(refused);
    Migration done;
    try {
        std::optional<AccountSet> set;
        // The loop does not stop early, so with duplicate names the last row wins.
        for (const AccountSet& s : listAccountSets(catalogue))
            if (s.ztmc == setName)
                set = s;
        if (!set)
            return Out::failure(QStringLiteral("没有名为 %1 的帐套").arg(setName));
        // Only file sets (sjk 0) can move.
        if (set->sjk != 0)
            return Out::failure(QStringLiteral("该帐套已经在服务器上"));
        const QString fileName = accountSetFile(appPath, set->ztmc);
        if (!QFileInfo(fileName).isFile())
            return Out::failure(QStringLiteral("数据库文件不存在: ") + fileName);

        std::optional<db::ScopedConnection> target;
        try {
            target.emplace([&](const QString& name) { return db::openServer(name, server); });
        } catch (const db::DbError& e) {
            return Out::failure(QStringLiteral("无法连接数据库服务器\n") + e.message());
        }
        QSqlDatabase& to = target->db();
        if (holdsAccountSet(to))
            return Out::failure(databaseTaken);

        // A connection of its own to the file, separate from the account-set connection.
        db::ScopedConnection source([&](const QString& name) { return db::openSqlite(name, fileName); });
        QSqlDatabase& from = source.db();
        // The write lock, held to the end, keeps a workstation that still has the set open from
        // writing a row the copy would miss.
        db::exec(from, QStringLiteral("begin immediate"));
        // The server copy and the catalogue change below are committed together only after the
        // file has been renamed.
        db::Transaction copied(to);
        Result<Migration> copy = copySet(from, to, now.date(), progress);
        if (!copy)
            return copy;
        done = copy.value;

        db::Transaction switched(catalogue);
        done.server = serverText(server);
        db::exec(catalogue,
                 QStringLiteral("update sjklj set sjk = 1, server = ?, username = ?, userpwd = '', dlfs = ? where ztmc = ?"),
                 {done.server, server.user, server.user.isEmpty() ? 1 : 0, set->ztmc});
        if (!server.password.isEmpty()) {
            // The password is stored before the file is touched, so a failure here returns with
            // the file unrenamed.
            if (const QString error = db::storeServerPassword(server); !error.isEmpty())
                return Out::failure(QStringLiteral("出现错误，无法保存\n") + error);
        }
        // Releases the write lock taken before the copy; nothing was written through this
        // connection, so the rollback discards nothing.
        db::exec(from, QStringLiteral("rollback"));
        // This program's own connection to the set would go on writing into the renamed file.
        if (QSqlDatabase::database(db::accountConnection, false).databaseName() == fileName)
            db::closeConnection(db::accountConnection);
        // Everything committed moves from the write-ahead log into the file itself, so the file
        // renamed below is the whole set; a workstation still reading it holds that up.
        QSqlQuery checkpoint = db::exec(from, QStringLiteral("pragma wal_checkpoint(truncate)"));
        // A non-zero first column means the checkpoint was blocked, so the log could not be
        // emptied into the file.
        if (checkpoint.next() && checkpoint.value(0).toInt() != 0)
            return Out::failure(QStringLiteral("其他工作站正在使用该帐套，请关闭后再迁移"));
        // Releases the checkpoint query so no active query remains when source closes.
        checkpoint = QSqlQuery();
        source.close();
        done.backupFile = backupName(fileName, now);
        // On failure the transactions are still uncommitted, so nothing has switched to the
        // server.
        if (!QFile::rename(fileName, done.backupFile))
            return Out::failure(QStringLiteral("出现错误，无法保存\n无法改名 %1").arg(fileName));
        try {
            // The server copy is committed before the catalogue switch; either commit failing
            // undoes the rename below.
            copied.commit();
            switched.commit();
        } catch (const db::DbError&) {
            // The catalogue still names the file (or the server copy is gone): put it back.
            QFile::rename(done.backupFile, fileName);
            throw;
        }
    } catch (const db::DbError& e) {
        return Out::failure(e.saveMessage());
    }
    return Out::success(done, QStringLiteral("迁移完成"));
}

}  // namespace mc::login
