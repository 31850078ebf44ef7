// Creating an account set on the PostgreSQL test server, and where its password goes.

#include "account_sets.h"
#include "data_files.h"
#include "database.h"
#include "globals.h"
#include "password_file.h"
#include "password_hash.h"
#include "scratch_database.h"
#include "server_sets.h"

#include <QFile>
#include <QTemporaryDir>

using mc::db::exec;
using mc::db::scalar;
using namespace mc::login;

namespace {

// A data folder with its catalogue open, an empty server database, and a password file of the
// test's own.
class ServerSetFixture {
public:
    // server is a member, built before the constructor body runs. Its database name is therefore
    // ready to copy into set.server.database. PGPASSFILE is the libpq variable naming the password
    // file. Pointing it into the temporary folder keeps every password write inside this test's
    // own directory.
    ServerSetFixture() : server(mctest::Engine::Postgres, false)
    {
        mc::appPath = dir.path() + "/";
        mc::populateDataFolder(mc::appPath);
        catalogue = mc::db::openSqlite("catalogue-test", mc::catalogueFile(mc::appPath));
        qputenv("PGPASSFILE", dir.filePath("pgpass").toUtf8());
        set.ztmc = "branch";
        set.memo = "总店";
        set.server = *mctest::testServer();
        set.server.database = server.db().databaseName();
    }
    // PGPASSFILE is unset so that later tests do not write into a folder that is about to be
    // deleted. catalogue is reset before its connection name is removed.
    ~ServerSetFixture()
    {
        qunsetenv("PGPASSFILE");
        catalogue = QSqlDatabase();
        mc::db::closeConnection("catalogue-test");
        mc::db::closeConnection(mc::db::accountConnection);
        mc::appPath.clear();
    }
    // These two counts show after a case whether anything was written. serverTables counts tables
    // in the public schema, so 0 means nothing was built on the server.
    int catalogueRows() const { return scalar(catalogue, "select count(*) from sjklj").toInt(); }
    int serverTables() const
    {
        return scalar(server.db(), "select count(*) from information_schema.tables where table_schema = 'public'").toInt();
    }
    QTemporaryDir dir;
    mctest::ScratchDatabase server;
    QSqlDatabase catalogue;
    NewServerSet set;
};

}  // namespace

// createServerSet builds the tables and template rows on the server and adds a catalogue row. That
// row has sjk 1, server text from serverText, the user name, and an empty userpwd because the
// password is kept outside the catalogue. The set then opens through that row, like any set listed
// at login.
TEST(ServerSet, CreatesTheTablesAndTemplateRowsAndOpensLikeAnyOtherSet)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    ServerSetFixture f;
    const mc::Done created = createServerSet(f.catalogue, f.set, QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    ASSERT_TRUE(created.ok) << created.message.toStdString();

    const auto sets = listAccountSets(f.catalogue);
    const auto it = std::find_if(sets.begin(), sets.end(), [](const AccountSet& s) { return s.ztmc == "branch"; });
    ASSERT_NE(it, sets.end());
    EXPECT_EQ(it->sjk, 1);
    EXPECT_EQ(it->server, serverText(f.set.server));
    EXPECT_EQ(it->username, f.set.server.user);
    EXPECT_TRUE(it->userpwd.isEmpty());

    // The set opens through its catalogue row, and the administrator logs in with the initial
    // password: the same rows a new file set has.
    ASSERT_TRUE(connectdb(*it).ok);
    const QSqlDatabase db = QSqlDatabase::database(mc::db::accountConnection);
    EXPECT_EQ(mc::db::engineOf(db), mctest::Engine::Postgres);
    EXPECT_EQ(db.databaseName(), f.set.server.database);
    // Each query must count exactly one row, the same seed rows that a new file set gets from its
    // template.
    for (const char* sql : {"select count(*) from sysset", "select count(*) from gszh where zhname = '现金'",
                            "select count(*) from membercurlist where memberno = '0000'",
                            "select count(*) from cardclass where cardno = '0000'"})
        EXPECT_EQ(scalar(db, sql).toInt(), 1) << sql;
    const auto session = login(f.catalogue, db, "branch", "735146", mc::initialAdminPassword, QDateTime::currentDateTime());
    EXPECT_TRUE(session.ok) << session.message.toStdString();
    // A successful login fills the operator globals, so operatorCode is cleared to keep it out of
    // later tests.
    mc::operatorCode.clear();
}

// Each case changes a copy of the fixture's settings. After every case, the catalogue row count
// and the server's table count must be as before. The last case fails only after the tables would
// have been built, so it shows that the server work is undone when the password file cannot be
// written. Afterwards one successful create marks the database as taken, and a second set named
// "again" on the same database is refused.
TEST(ServerSet, RefusalsAndFailuresLeaveCatalogueAndServerAsTheyWere)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    ServerSetFixture f;
    const int before = f.catalogueRows();
    const struct {
        const char* what;
        std::function<void(NewServerSet&)> change;
        const char* message;  // the start of the message
    } cases[] = {
        {"nothing listens on the port", [](NewServerSet& s) { s.server.port = 1; }, "无法连接数据库服务器\n"},
        {"no such database", [](NewServerSet& s) { s.server.database = "mc_missing_database"; }, "无法连接数据库服务器\n"},
        {"no server", [](NewServerSet& s) { s.server.host.clear(); }, "必须录入服务器地址"},
        {"no database", [](NewServerSet& s) { s.server.database.clear(); }, "必须录入数据库名称"},
        {"port out of range", [](NewServerSet& s) { s.server.port = 70000; }, "端口必须是1到65535之间的数字"},
        {"name taken", [](NewServerSet& s) { s.ztmc = mc::demoSetName; }, "该帐套名称已经存在"},
        {"no description", [](NewServerSet& s) { s.memo.clear(); }, "必须录入帐套描述"},
        // The password is the last thing written: its failure must take the tables back too.
        {"password file unwritable",
         [&](NewServerSet& s) {
             // The lambda captures f by reference so that it can point PGPASSFILE at a folder that
             // does not exist. PGPASSFILE stays there for the rest of the test.
             s.server.password = "secret";
             qputenv("PGPASSFILE", f.dir.filePath("missing-folder/pgpass").toUtf8());
         },
         "出现错误，无法保存\n无法写入口令文件"},
    };
    for (const auto& c : cases) {
        NewServerSet set = f.set;
        c.change(set);
        const mc::Done o = createServerSet(f.catalogue, set, QDateTime::currentDateTime());
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_TRUE(o.message.startsWith(QString::fromUtf8(c.message))) << c.what << ": " << o.message.toStdString();
        EXPECT_EQ(f.catalogueRows(), before) << c.what;
        EXPECT_EQ(f.serverTables(), 0) << c.what;
        // Only the two connection-failure cases are checked again with testServerConnection. Their
        // message prefix starts the same way.
        if (QString(c.message).startsWith("无法连接")) {
            EXPECT_FALSE(testServerConnection(set.server).ok) << c.what;
        }
    }
    EXPECT_EQ(testServerConnection(f.set.server).message, "连接成功");

    // A database that already holds a set is not built over.
    ASSERT_TRUE(createServerSet(f.catalogue, f.set, QDateTime::currentDateTime()).ok);
    NewServerSet again = f.set;
    again.ztmc = "again";
    EXPECT_EQ(createServerSet(f.catalogue, again, QDateTime::currentDateTime()).message,
              "该数据库中已经有帐套，请换一个数据库");
    EXPECT_EQ(f.catalogueRows(), before + 1);
}

// The password contains a colon and a backslash, both of which the password file's format escapes.
// other differs only in its database. changed repeats the first entry's host, port, database and
// user with a new password. The expected content shows that replacing an entry drops the old line
// and appends the new one at the end, which is why other's line comes first. storeServerPassword
// returns an empty string on success.
TEST(ServerSet, APasswordGoesToTheOwnerOnlyPasswordFileNotTheCatalogue)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    ServerSetFixture f;
    f.set.server.password = "pa:ss\\word";
    ASSERT_TRUE(createServerSet(f.catalogue, f.set, QDateTime::currentDateTime()).ok);
    // The same server again with a new password replaces the entry; another keeps its own.
    mc::db::ServerSettings other = f.set.server;
    other.database = "other";
    other.password = "x";
    ASSERT_EQ(mc::db::storeServerPassword(other), "");
    mc::db::ServerSettings changed = f.set.server;
    changed.password = "new";
    ASSERT_EQ(mc::db::storeServerPassword(changed), "");

    QFile file(mc::db::passwordFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString prefix = QStringLiteral("%1:%2:%3:%4:").arg(f.set.server.host).arg(f.set.server.port)
                               .arg(f.set.server.database, f.set.server.user);
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("%1:%2:other:%3:x\n").arg(f.set.server.host).arg(f.set.server.port).arg(f.set.server.user)
                  + prefix + "new\n");
    // Masking out the group and other bits must leave nothing, so only the owner can read or write
    // the file.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    // Nothing in the catalogue's files holds the password.
    for (const QString& name : {mc::catalogueFile(mc::appPath), mc::catalogueFile(mc::appPath) + "-wal"}) {
        QFile stored(name);
        if (stored.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(stored.readAll().contains("pa:ss")) << name.toStdString();
        }
    }
    EXPECT_EQ(scalar(f.catalogue, "select userpwd from sjklj where ztmc = 'branch'").toString(), "");
}

// Each case inserts a server row whose userpwd holds o:ld\pw directly in the catalogue. In the
// file this is written as o\:ld\\pw, and the user field is either the row's user name (dlfs 0) or
// * (dlfs 1). The move is tried first against an unwritable file, then against a writable one, and
// finally once more. The demonstration row, being a file set, must keep its userpwd.
TEST(ServerSet, AnOldPlainPasswordMovesToThePasswordFileOnFirstUseAndIsNeverLost)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    ServerSetFixture f;
    // The catalogue is reread on each call, so the checks see what was stored, not the copy held
    // in set.
    const auto row = [&](const QString& name) {
        const auto sets = listAccountSets(f.catalogue);
        return *std::find_if(sets.begin(), sets.end(), [&](const AccountSet& s) { return s.ztmc == name; });
    };
    const auto passwordFile = [] {
        QFile file(mc::db::passwordFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Rows as an older version left them: the password beside host and user, or beside the
    // operating-system login (dlfs 1), where any user name must match.
    const struct {
        const char* ztmc;
        QString username;
        int dlfs;
        QString fileUser;
    } cases[] = {
        {"old", f.set.server.user, 0, f.set.server.user},
        {"oslogin", "", 1, "*"},
    };
    for (const auto& c : cases) {
        exec(f.catalogue,
             "insert into sjklj(ztmc, memo, sjk, server, username, userpwd, dlfs, lastload) values(?, ?, 1, ?, ?, ?, ?, false)",
             {c.ztmc, c.ztmc, serverText(f.set.server), c.username, "o:ld\\pw", c.dlfs});
        const QString entry = QStringLiteral("%1:%2:%3:%4:o\\:ld\\\\pw\n")
                                  .arg(f.set.server.host).arg(f.set.server.port).arg(f.set.server.database, c.fileUser);

        // The password file cannot be written: the password stays where it was, the set still opens.
        qputenv("PGPASSFILE", f.dir.filePath("missing-folder/pgpass").toUtf8());
        AccountSet set = row(c.ztmc);
        // With the file unwritable, the move must fail and leave the password both in set and in
        // the catalogue row. For dlfs 0 the set still connects with that stored password.
        const mc::Done refused = moveOldServerPassword(f.catalogue, set);
        EXPECT_FALSE(refused.ok) << c.ztmc;
        EXPECT_TRUE(refused.message.contains("无法写入口令文件")) << refused.message.toStdString();
        EXPECT_EQ(set.userpwd, "o:ld\\pw") << c.ztmc;
        EXPECT_EQ(row(c.ztmc).userpwd, "o:ld\\pw") << c.ztmc;
        // The operating-system login needs a server role of the user running the tests.
        if (c.dlfs == 0) {
            EXPECT_TRUE(connectdb(set).ok) << c.ztmc;
        }

        // Then it moves: into the owner-only file first, out of the catalogue after.
        qputenv("PGPASSFILE", f.dir.filePath("pgpass").toUtf8());
        // Once the file is writable, the entry is written first and the catalogue is cleared
        // after. The escaped line is in the file, with owner-only permissions, and both the row
        // and set hold an empty userpwd.
        ASSERT_TRUE(moveOldServerPassword(f.catalogue, set).ok) << c.ztmc;
        EXPECT_TRUE(passwordFile().contains(entry)) << c.ztmc << ": " << passwordFile().toStdString();
        EXPECT_EQ(QFile(mc::db::passwordFilePath()).permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
        EXPECT_EQ(row(c.ztmc).userpwd, "") << c.ztmc;
        EXPECT_EQ(set.userpwd, "") << c.ztmc;
        if (c.dlfs == 0) {
            EXPECT_TRUE(connectdb(set).ok) << c.ztmc;
        }

        // A second use finds nothing to move and leaves the file alone.
        const QString file = passwordFile();
        // set is reread, so its userpwd is empty. A second move finds nothing to move and must
        // leave the file byte for byte as it was.
        set = row(c.ztmc);
        EXPECT_TRUE(moveOldServerPassword(f.catalogue, set).ok);
        EXPECT_EQ(passwordFile(), file);
    }
    // A file set's row is not touched.
    exec(f.catalogue, "update sjklj set userpwd = 'x' where ztmc = ?", {mc::demoSetName});
    AccountSet file = row(mc::demoSetName);
    EXPECT_TRUE(moveOldServerPassword(f.catalogue, file).ok);
    EXPECT_EQ(row(mc::demoSetName).userpwd, "x");
}

// Before any set exists, joining returns noSetToJoin. After the create, memberws is changed
// straight on the server as a marker. A joined till that reads 9 is therefore using the same
// database, not a fresh template. Refused joins leave the catalogue as it was. A successful join
// adds exactly one row, puts the password in the file only, and builds no tables.
TEST(ServerSet, AnotherTillListsTheSetAlreadyOnTheServerAndChangesNothingThere)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    ServerSetFixture f;
    NewServerSet join = f.set;
    join.ztmc = "till2";
    // Nothing to join yet in the empty database.
    EXPECT_EQ(joinServerSet(f.catalogue, join, QDateTime::currentDateTime()).message, noSetToJoin);
    ASSERT_TRUE(createServerSet(f.catalogue, f.set, QDateTime::currentDateTime()).ok);
    exec(f.server.db(), "update sysset set memberws = 9");
    const int tables = f.serverTables();
    const int before = f.catalogueRows();

    const struct {
        const char* what;
        std::function<void(NewServerSet&)> change;
        const char* message;  // the start of the message
    } refusals[] = {
        {"nothing listens on the port", [](NewServerSet& s) { s.server.port = 1; }, "无法连接数据库服务器\n"},
        {"name taken", [](NewServerSet& s) { s.ztmc = "branch"; }, "该帐套名称已经存在"},
        {"no database", [](NewServerSet& s) { s.server.database.clear(); }, "必须录入数据库名称"},
    };
    // These refusals are checked by message prefix and catalogue count. The name 'branch' is
    // refused because the created set already took it.
    for (const auto& c : refusals) {
        NewServerSet set = join;
        c.change(set);
        const mc::Done o = joinServerSet(f.catalogue, set, QDateTime::currentDateTime());
        EXPECT_TRUE(o.message.startsWith(QString::fromUtf8(c.message))) << c.what << ": " << o.message.toStdString();
        EXPECT_EQ(f.catalogueRows(), before) << c.what;
    }

    join.server.password = "till2-secret";
    const mc::Done joined = joinServerSet(f.catalogue, join, QDateTime::currentDateTime());
    ASSERT_TRUE(joined.ok) << joined.message.toStdString();
    EXPECT_EQ(joined.message, setJoined);
    EXPECT_EQ(f.catalogueRows(), before + 1);
    EXPECT_EQ(scalar(f.catalogue, "select userpwd from sjklj where ztmc = 'till2'").toString(), "");
    QFile file(mc::db::passwordFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(":till2-secret\n"));
    // The same tables and rows: the second till opens what the first made.
    EXPECT_EQ(f.serverTables(), tables);
    const auto sets = listAccountSets(f.catalogue);
    const auto it = std::find_if(sets.begin(), sets.end(), [](const AccountSet& s) { return s.ztmc == "till2"; });
    ASSERT_NE(it, sets.end());
    ASSERT_TRUE(connectdb(*it).ok);
    EXPECT_EQ(scalar(QSqlDatabase::database(mc::db::accountConnection), "select memberws from sysset").toInt(), 9);
}
