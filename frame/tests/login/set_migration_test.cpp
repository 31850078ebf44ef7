// Moving the demonstration set, vouchers and a custom member field included, onto the
// PostgreSQL test server; and a move the server breaks off half-way.

#include "account_sets.h"
#include "books_check.h"
#include "custom_fields.h"
#include "data_files.h"
#include "database.h"
#include "demo_data.h"
#include "globals.h"
#include "password_hash.h"
#include "scratch_database.h"
#include "server_sets.h"
#include "set_migration.h"
#include "table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

using mc::db::exec;
using mc::db::scalar;
using namespace mc::login;

namespace {

// Every row of every table as text, in key order, yes/no and date-times in one form.
QStringList dump(const QSqlDatabase& db)
{
    // Every row of every listed table goes into one flat list of "table|field=value|…" strings, so
    // a SQLite file and a PostgreSQL database can be compared with a single equality.
    QStringList out;
    for (const schema::Table& t : schema::accountSetTables()) {
        // The table name comes as a pointer and a length, so it is converted with its explicit
        // size.
        const QString table = QString::fromUtf8(t.name.data(), qsizetype(t.name.size()));
        // By key; a table without one by every column.
        QStringList order;
        // The default sort is by column positions. A three-column table gives "order by 1,2,3",
        // which sorts on every column.
        for (int i = 1; i <= int(t.columns.size()); ++i)
            order << QString::number(i);
        // A table whose first column is an AutoKey sorts on that key column alone, by its name.
        if (t.columns.front().type == schema::ColumnType::AutoKey)
            order = QStringList{QString::fromUtf8(t.columns.front().name.data())};
        // Sorting on both sides makes the list independent of the order in which each engine
        // returns rows.
        QSqlQuery q = exec(db, QStringLiteral("select * from %1 order by %2").arg(table, order.join(u',')));
        while (q.next()) {
            QStringList row{table};
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                const QVariant v = q.value(i);
                // The described column is matched without regard to case, because the engine may
                // report field names in a different case than the table description uses.
                const auto c = std::find_if(t.columns.begin(), t.columns.end(), [&](const schema::Column& col) {
                    return QString::fromUtf8(col.name.data(), qsizetype(col.name.size())).toLower() == r.fieldName(i).toLower();
                });
                // A field missing from the description, such as the custom member field the
                // fixture adds, falls back to Memo and is compared as plain text.
                const schema::ColumnType type = c == t.columns.end() ? schema::ColumnType::Memo : c->type;
                // Values are normalised by their described type: null becomes a marker, a boolean
                // becomes 0 or 1, a date-time goes through canonical, and a double keeps 15
                // significant digits. A boolean read as true on one engine and as 1 on another
                // both give "1".
                QString text = v.isNull() ? QStringLiteral("<null>")
                               : type == schema::ColumnType::Boolean ? QString::number(v.toBool())
                               : type == schema::ColumnType::DateTime ? mc::db::canonical(mc::db::toDateTime(v))
                               : type == schema::ColumnType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                                    : v.toString();
                // Field names are lowercased so the text does not depend on how each engine cases
                // identifiers.
                row << r.fieldName(i).toLower() + u'=' + text;
            }
            out << row.join(u'|');
        }
    }
    return out;
}

// The SHA-256 of the whole file lets the failure test prove that the set file is byte-for-byte
// unchanged.
QByteArray fileHash(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The fixture builds a fresh data folder in a temporary directory, opens its catalogue, and aims
// the target at a scratch PostgreSQL database. It adds a custom field to the demonstration set and
// records the set's rows and books before any move.
class MigrationFixture {
public:
    MigrationFixture() : server(mctest::Engine::Postgres, false)
    {
        mc::demo::installDemoFiller();
        // The path is global and keeps its trailing slash. The destructor clears it again.
        mc::appPath = dir.path() + "/";
        mc::populateDataFolder(mc::appPath);
        catalogue = mc::db::openSqlite("catalogue-test", mc::catalogueFile(mc::appPath));
        file = mc::accountSetFile(mc::appPath, mc::demoSetName);
        // The target copies the test server's settings and swaps in only the scratch database's
        // name, so the migration writes into an empty database that this fixture owns.
        target = *mctest::testServer();
        target.database = server.db().databaseName();
        // A custom member field with a value: a column the table description does not know.
        {
            QSqlDatabase set = mc::db::openSqlite("file-test", file);
            mc::members::FieldDefinition hobby;
            hobby.name = "hobby";
            hobby.type = QStringLiteral("文本");
            hobby.length = "20";
            // The date is passed explicitly, so the outcome does not depend on today's date.
            const mc::Done added = mc::members::addCustomField(set, hobby, QDate(2026, 5, 1));
            EXPECT_TRUE(added.ok) << added.message.toStdString();
            // Every member except code '0000' gets a value, so the new column carries real data
            // that the copy must carry over.
            exec(set, "update membercurlist set hobby = ? where memberno <> '0000'", {QStringLiteral("钓鱼")});
            // Both reference values are taken through a direct file connection. The first test
            // retakes the row list after adding a row.
            fileRows = dump(set);
            fileBooks = mc::books::checkBooks(set);
        }
        // The braces have already destroyed `set`, so no handle of this connection remains when it
        // is closed.
        mc::db::closeConnection("file-test");
    }
    ~MigrationFixture()
    {
        // The catalogue handle is dropped before its connection is closed, for the same reason.
        catalogue = QSqlDatabase();
        mc::db::closeConnection("catalogue-test");
        // The account connection may have been opened by connectdb or login in a test body.
        mc::db::closeConnection(mc::db::accountConnection);
        mc::appPath.clear();
    }
    // The catalogue entry is looked up again on every call, so it shows what migrateToServer
    // wrote. A default AccountSet comes back when no entry matches.
    AccountSet demoRow() const
    {
        for (const AccountSet& s : listAccountSets(catalogue))
            if (s.ztmc == mc::demoSetName)
                return s;
        return {};
    }
    QTemporaryDir dir;
    mctest::ScratchDatabase server;
    QSqlDatabase catalogue;
    QString file;
    mc::db::ServerSettings target;
    QStringList fileRows;
    mc::books::BooksReport fileBooks;
};

}  // namespace

TEST(SetMigration, CopiesEveryRowAndSwitchesTheCatalogueKeepingTheFileAsBackup)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    MigrationFixture f;
    // The login window keeps the set open, and its last rows still sit in the write-ahead log.
    ASSERT_TRUE(connectdb(f.demoRow()).ok);
    {
        const QSqlDatabase open = QSqlDatabase::database(mc::db::accountConnection);
        // This row is written after the fixture's reference list, through the open connection, so
        // it sits only in the write-ahead log. The copy has to include it for the row comparison
        // below to hold.
        exec(open, "insert into czrz(pdate, czyno, cznr) values(?, ?, ?)",
             {QDateTime(QDate(2026, 5, 2), QTime(7, 0)), "735146", "最后一行"});
        // This confirms the precondition: the -wal file really holds unwritten pages.
        ASSERT_GT(QFileInfo(f.file + "-wal").size(), 0);
        ASSERT_GT(scalar(open, "select count(*) from memberxx").toInt(), 0);
        // The reference is retaken so it includes the new log row.
        f.fileRows = dump(open);
    }
    // lastDone starts at -1 so a first report of 0 still counts as moving forward.
    qint64 lastDone = -1, lastTotal = 0;
    bool forward = true;
    const auto moved = migrateToServer(f.catalogue, mc::appPath, mc::demoSetName, f.target,
                                       QDateTime(QDate(2026, 5, 2), QTime(8, 0)), [&](qint64 done, qint64 total) {
                                           // Once any report goes backwards, forward stays false.
                                           forward = forward && done >= lastDone;
                                           lastDone = done;
                                           lastTotal = total;
                                       });
    ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    EXPECT_TRUE(forward);
    // The last report must be complete, and its total must equal the number of rows dumped.
    // Progress is therefore counted in rows across all tables.
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_EQ(lastTotal, f.fileRows.size());

    // The catalogue now points at the server; the file stays beside it under its backup name.
    const AccountSet row = f.demoRow();
    // sjk 1 marks a server set, and the server text must match the settings it was moved to.
    EXPECT_EQ(row.sjk, 1);
    EXPECT_EQ(row.server, serverText(f.target));
    EXPECT_TRUE(row.userpwd.isEmpty());
    EXPECT_FALSE(QFile::exists(f.file));
    EXPECT_FALSE(QFile::exists(f.file + "-wal"));
    EXPECT_FALSE(QSqlDatabase::database(mc::db::accountConnection, false).isOpen());
    // The backup name carries the time passed in, 2026-05-02 08:00:00, as 20260502080000.
    EXPECT_TRUE(moved.value.backupFile.contains(QStringLiteral("_迁移前备份_20260502080000")));
    {
        QSqlDatabase backup = mc::db::openSqlite("backup-test", moved.value.backupFile);
        // The backup holds exactly the rows taken before the move, including the row from the log.
        EXPECT_EQ(dump(backup), f.fileRows);
    }
    mc::db::closeConnection("backup-test");

    // Row by row the same, the books the same, and the set opens and takes new rows on the server.
    ASSERT_TRUE(connectdb(row).ok);
    const QSqlDatabase db = QSqlDatabase::database(mc::db::accountConnection);
    EXPECT_EQ(mc::db::engineOf(db), mctest::Engine::Postgres);
    EXPECT_EQ(dump(db), f.fileRows);
    const auto books = mc::books::checkBooks(db);
    EXPECT_EQ(books.broken, f.fileBooks.broken);
    EXPECT_EQ(books.checked.documents, f.fileBooks.checked.documents);
    EXPECT_GT(books.checked.documents, 0);
    // Inserting without pid checks that the server's key continues from the copied maximum, for
    // example 120 to 121.
    const int highest = scalar(db, "select max(pid) from memberxx").toInt();
    exec(db, "insert into memberxx(memberno) values('x')");
    EXPECT_EQ(scalar(db, "select max(pid) from memberxx").toInt(), highest + 1);
    // Logging in sets the global operator code, so the code is cleared afterwards.
    EXPECT_TRUE(login(f.catalogue, db, mc::demoSetName, "735146", mc::initialAdminPassword, QDateTime::currentDateTime()).ok);
    mc::operatorCode.clear();

    // Done once: the set is on the server now.
    EXPECT_EQ(migrateToServer(f.catalogue, mc::appPath, mc::demoSetName, f.target, QDateTime::currentDateTime()).message,
              "该帐套已经在服务器上");
}

TEST(SetMigration, AServerLostHalfWayLeavesCatalogueFileAndServerAsTheyWere)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    MigrationFixture f;
    // A hash and a file listing are taken before the attempts, so the test can later show that
    // nothing in the set's folder changed.
    const QByteArray hashBefore = fileHash(f.file);
    const QStringList filesBefore = QDir(QFileInfo(f.file).absolutePath()).entryList(QDir::Files);
    // Nothing listens on port 1. The failure must be reported while connecting, before anything is
    // touched.
    const auto refusedPort = [&] {
        mc::db::ServerSettings s = f.target;
        s.port = 1;
        return migrateToServer(f.catalogue, mc::appPath, mc::demoSetName, s, QDateTime::currentDateTime());
    }();
    EXPECT_TRUE(refusedPort.message.startsWith(QStringLiteral("无法连接数据库服务器"))) << refusedPort.message.toStdString();

    // Half-way through the copy the server drops the connection, as a server stopped would.
    bool cut = false;
    const auto moved = migrateToServer(f.catalogue, mc::appPath, mc::demoSetName, f.target, QDateTime::currentDateTime(),
                                       [&](qint64 done, qint64 total) {
                                           // The cut fires once, at the first report with done at
                                           // least half of total. For a total of 400, that is when
                                           // done reaches 200.
                                           if (cut || done * 2 < total)
                                               return;
                                           cut = true;
                                           // Every other backend on the scratch database is ended,
                                           // which drops the migration's connection. The fixture's
                                           // own connection is excluded by pg_backend_pid.
                                           exec(f.server.db(),
                                                "select pg_terminate_backend(pid) from pg_stat_activity "
                                                "where datname = current_database() and pid <> pg_backend_pid()");
                                       });
    ASSERT_TRUE(cut);
    EXPECT_FALSE(moved.ok);
    EXPECT_TRUE(moved.message.startsWith(QStringLiteral("出现错误，无法保存"))) << moved.message.toStdString();

    // After the failure the catalogue still lists a file set with no server.
    EXPECT_EQ(f.demoRow().sjk, 0);
    EXPECT_TRUE(f.demoRow().server.isEmpty());
    EXPECT_EQ(QDir(QFileInfo(f.file).absolutePath()).entryList(QDir::Files), filesBefore);
    EXPECT_EQ(fileHash(f.file), hashBefore);
    // No table is left in the public schema, so the half-copied tables are gone.
    EXPECT_EQ(scalar(f.server.db(), "select count(*) from information_schema.tables where table_schema = 'public'").toInt(), 0);

    // The file set still opens and balances, and a second attempt goes through.
    ASSERT_TRUE(connectdb(f.demoRow()).ok);
    EXPECT_EQ(dump(QSqlDatabase::database(mc::db::accountConnection)), f.fileRows);
    // The set is closed again, so the retry starts as the first attempt did, with no connection
    // holding the file.
    mc::db::closeConnection(mc::db::accountConnection);
    const auto again = migrateToServer(f.catalogue, mc::appPath, mc::demoSetName, f.target, QDateTime::currentDateTime());
    EXPECT_TRUE(again.ok) << again.message.toStdString();
}
