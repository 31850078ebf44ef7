// The exit backup: which slot it writes, that the copy is complete, and when it refuses.

#include "database.h"
#include "exit_backup.h"
#include "qt_print.h"
#include "scratch_database.h"
#include "server_backup.h"
#include "services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <utime.h>

using mc::backupTarget;

namespace {

// Writes "old" so a later read can tell whether a slot was overwritten, then sets both access and
// modification times to `secondsAgo` seconds before now through utime.
void touch(const QString& file, qint64 secondsAgo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    const time_t when = time(nullptr) - secondsAgo;
    utimbuf times{when, when};
    ::utime(QFile::encodeName(file).constData(), &times);
}

// Makes 0.bp up to (count−1).bp, with i.bp aged 1000+i seconds, so the highest number is the
// oldest: with 31 files, 30.bp is 1030 s old.
void fillSlots(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i)
        touch(QDir(folder).filePath(QStringLiteral("%1.bp").arg(i)), 1000 + i);  // higher = older
}

}  // namespace

TEST(ExitBackup, TakesTheFirstFreeSlot)
{
    QTemporaryDir dir;
    // An empty folder gives 0.bp.
    EXPECT_EQ(backupTarget(dir.path()), dir.filePath("0.bp"));
    fillSlots(dir.path(), 5);
    QFile::remove(dir.filePath("2.bp"));
    // With 0.bp to 4.bp present and 2.bp removed, the gap 2.bp is taken before 5.bp.
    EXPECT_EQ(backupTarget(dir.path()), dir.filePath("2.bp"));
}

TEST(ExitBackup, WithAllSlotsTakenOverwritesTheOldestWritableBackup)
{
    QTemporaryDir dir;
    fillSlots(dir.path(), 31);  // 30.bp is the oldest
    // With 0.bp to 30.bp present no free name is offered, so the oldest file, 30.bp at 1030 s, is
    // chosen.
    EXPECT_EQ(backupTarget(dir.path()), dir.filePath("30.bp"));

    // An older file in upper case counts too; a read-only one never does.
    touch(dir.filePath("X.BP"), 99999);
    // X.BP at 99999 s is older than every numbered slot, and the extension is matched
    // case-insensitively.
    EXPECT_EQ(backupTarget(dir.path()), dir.filePath("X.BP"));
    QFile::setPermissions(dir.filePath("X.BP"), QFile::ReadOwner | QFile::ReadGroup);
    // Once X.BP is read-only it is passed over and the choice falls back to 30.bp.
    EXPECT_EQ(backupTarget(dir.path()), dir.filePath("30.bp"));
    // Other extensions are never touched, however old.
    touch(dir.filePath("notes.txt"), 999999);
    EXPECT_EQ(backupTarget(dir.path()), dir.filePath("30.bp"));
}

TEST(ExitBackup, WhenNoBackupMayBeOverwrittenNothingIsWritten)
{
    QTemporaryDir dir;
    fillSlots(dir.path(), 31);
    for (int i = 0; i < 31; ++i)
        QFile::setPermissions(dir.filePath(QStringLiteral("%1.bp").arg(i)), QFile::ReadOwner);
    // With every .bp read-only there is no target, and the optional is empty.
    EXPECT_FALSE(backupTarget(dir.path()).has_value());
}

TEST(ExitBackup, BackupFolderFollowsTheSettingOrTheAccountSet)
{
    QTemporaryDir dir;
    mc::ExitBackupRequest r;
    r.appPath = dir.path() + "/";
    r.accountSet = "shop";
    // Without backupPath the folder is appPath plus the set name plus "bp/", and it is created on
    // the way.
    EXPECT_EQ(mc::backupFolder(r), dir.path() + "/shopbp/");
    EXPECT_TRUE(QFileInfo(dir.path() + "/shopbp").isDir());
    r.backupPath = dir.path() + "/missing";
    // A backupPath that does not exist falls back to the set's own folder.
    EXPECT_EQ(mc::backupFolder(r), dir.path() + "/shopbp/");
    QDir(dir.path()).mkdir("elsewhere");
    r.backupPath = dir.path() + "/elsewhere";
    // An existing backupPath is used, with a trailing slash added.
    EXPECT_EQ(mc::backupFolder(r), dir.path() + "/elsewhere/");
}

TEST(ExitBackup, CopyHoldsExactlyTheCommittedWorkThenCompacts)
{
    mctest::ScratchDatabase set(mctest::Engine::Sqlite);
    using mc::db::exec;
    exec(set.db(), "insert into gszh(zhname, curye) values(?, ?)", {"committed", 1.0});
    // A second workstation with committed work still in the write-ahead log and work open.
    QSqlDatabase other = set.connect("other");
    // This autocommitted row sits in the -wal file, as the size check shows, so the copy must
    // include the log and not just the main file.
    exec(other, "insert into gszh(zhname, curye) values(?, ?)", {"in wal", 2.0});
    // BEGIN IMMEDIATE takes the write lock, so the next insert stays uncommitted and must not
    // reach the copy.
    exec(other, "begin immediate");
    exec(other, "insert into gszh(zhname, curye) values(?, ?)", {"uncommitted", 3.0});
    ASSERT_TRUE(QFileInfo(set.sqliteFile() + "-wal").size() > 0);

    mc::ExitBackupRequest r;
    r.dbFile = set.sqliteFile();
    r.appPath = set.folder() + "/";
    r.accountSet = "set";
    QStringList labels;
    int lastPercent = -1;
    // Compaction must wait for the open transaction, so end it from the label callback, which
    // runs before compaction starts.
    mc::ExitBackupProgress progress{[&](const QString& l) {
                                        labels << l;
                                        if (l.startsWith(QStringLiteral("正在压缩")))
                                            exec(other, "rollback");
                                    },
                                    [&](int p) { lastPercent = p; }};
    // Called with both callbacks: one collects the labels, the other keeps the last percentage
    // reported.
    const mc::ExitBackupResult result = mc::runExitBackup(r, progress);
    EXPECT_TRUE(result.backedUp) << result.message.toStdString();
    EXPECT_TRUE(result.compacted) << result.message.toStdString();
    // The first free slot, 0.bp, in the set's default backup folder.
    EXPECT_EQ(result.target, set.folder() + "/setbp/0.bp");
    EXPECT_EQ(lastPercent, 100);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0], QStringLiteral("正在备份文件到") + result.target);
    EXPECT_EQ(labels[1], QStringLiteral("正在压缩数据库,请稍候...."));

    {
        QSqlDatabase copy = mc::db::openSqlite("copy", result.target);
        QStringList names;
        QSqlQuery q = exec(copy, "select zhname from gszh order by zhname");
        while (q.next())
            names << q.value(0).toString();
        // Ordered by name, the copy must hold exactly the two committed rows and not
        // "uncommitted".
        EXPECT_EQ(names, QStringList({"committed", "in wal"}));
    }
    mc::db::closeConnection("copy");
    // The handle is dropped first, so closeConnection removes "other" with no live copy of it
    // left.
    other = QSqlDatabase();
    mc::db::closeConnection("other");
    // The database itself is intact after compaction.
    EXPECT_EQ(mc::db::scalar(set.db(), "select count(*) from gszh").toInt(), 2);
}

TEST(ExitBackup, AFailedCopyKeepsTheOldBackupAndSkipsCompaction)
{
    QTemporaryDir dir;
    fillSlots(dir.path() + "/", 0);
    mc::ExitBackupRequest r;
    // The source file does not exist, so the copy must fail.
    r.dbFile = dir.filePath("missing.mdb");
    r.appPath = dir.path() + "/";
    r.accountSet = "set";
    QDir(dir.path()).mkdir("setbp");
    // All 31 slots are filled, so the chosen target is 30.bp, the oldest, still holding "old".
    fillSlots(dir.path() + "/setbp", 31);
    const mc::ExitBackupResult result = mc::runExitBackup(r);
    EXPECT_FALSE(result.backedUp);
    EXPECT_FALSE(result.compacted);
    EXPECT_FALSE(result.message.isEmpty());
    // The slot chosen still holds the previous backup.
    QFile old(dir.filePath("setbp/30.bp"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

TEST(ExitBackup, AServerSetWithoutPgDumpSaysSoAndNeverCopiesSomeFile)
{
    QTemporaryDir dir;
    mc::ExitBackupRequest r;
    // A file path is set even though the set is on the server; it must never be copied.
    r.dbFile = dir.filePath("earlier/earlier.mdb");  // left over from a file set used before
    r.appPath = dir.path() + "/";
    r.accountSet = "server";
    r.serverSet = true;
    const mc::ExitBackupResult result = mc::runExitBackup(r);
    EXPECT_FALSE(result.backedUp);
    // r.pgDump is left unset, and the result carries noPgDump as its message.
    EXPECT_EQ(result.message, mc::db::noPgDump);
    // Not even the backup folder is created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("serverbp")));
}

TEST(ExitBackup, AServerSetIsDumpedIntoTheOldestSlotAndRestores)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    const QString pgDump = mc::db::findPgDump();
    ASSERT_FALSE(pgDump.isEmpty()) << "pg_dump is installed with the PostgreSQL test server";
    mctest::ScratchDatabase set(mctest::Engine::Postgres);
    mc::db::exec(set.db(), "insert into czrz(cznr) values('备份前的一行'), ('第二行')");
    QTemporaryDir dir;
    fillSlots(dir.path(), 31);
    // 7.bp is made 99999 s old, older than every other slot (the oldest of the rest is 1030 s), so
    // the dump goes there.
    touch(dir.filePath("7.bp"), 99999);  // the oldest
    mc::ExitBackupRequest r;
    r.appPath = dir.path() + "/";
    r.accountSet = "server";
    r.backupPath = dir.path();
    r.serverSet = true;
    r.server = mc::db::serverSettingsOf(set.db());
    r.pgDump = pgDump;

    // A dump that fails keeps the backup the slot held.
    r.server.port = 1;
    mc::ExitBackupResult result = mc::runExitBackup(r);
    EXPECT_FALSE(result.backedUp);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("备份失败: pg_dump 失败"))) << result.message.toStdString();
    QFile slot(dir.filePath("7.bp"));
    ASSERT_TRUE(slot.open(QIODevice::ReadOnly));
    EXPECT_EQ(slot.readAll(), "old");
    slot.close();

    r.server = mc::db::serverSettingsOf(set.db());
    result = mc::runExitBackup(r);
    ASSERT_TRUE(result.backedUp) << result.message.toStdString();
    // A successful dump leaves the message empty.
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(QFileInfo(result.target).fileName(), "7.bp");
    ASSERT_TRUE(slot.open(QIODevice::ReadOnly));
    EXPECT_TRUE(slot.read(5) == "PGDMP");  // pg_dump's custom format
    slot.close();
    // Still 31 files: the dump replaced 7.bp in place and left no part-file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 31);  // no stray part-files

    // The README's restore: pg_restore into an empty database gives the rows back.
    mctest::ScratchDatabase restored(mctest::Engine::Postgres, false);
    const mc::db::ServerSettings to = mc::db::serverSettingsOf(restored.db());
    QProcess restore;
    // pg_restore is taken from pg_dump's folder; --no-owner skips ownership commands, so the
    // target needs no matching roles.
    restore.start(QFileInfo(pgDump).dir().filePath("pg_restore"),
                  {"--no-owner", "-h", to.host, "-p", QString::number(to.port), "-U", to.user, "-d", to.database,
                   result.target});
    // Waits at most 60000 ms for the restore.
    ASSERT_TRUE(restore.waitForFinished(60000));
    EXPECT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
    EXPECT_EQ(mc::db::scalar(restored.db(), "select count(*) from czrz").toInt(), 2);
}

TEST(Compactdb, WritesACompactedCopyAndNeverOverwrites)
{
    mctest::ScratchDatabase set(mctest::Engine::Sqlite);
    using mc::db::exec;
    // 200 rows of 200 characters, then all but 10 deleted, leave free pages that compaction should
    // drop.
    for (int i = 0; i < 200; ++i)
        exec(set.db(), "insert into czrz(cznr) values(?)", {QString(200, u'x')});
    exec(set.db(), "delete from czrz where pid > 10");
    const QString target = set.folder() + "/compact.mdb";
    ASSERT_TRUE(mc::compactdb(set.sqliteFile(), target));
    // The compacted copy must be smaller than the source file and its -wal together.
    EXPECT_LT(QFileInfo(target).size(), QFileInfo(set.sqliteFile()).size() + QFileInfo(set.sqliteFile() + "-wal").size());
    {
        QSqlDatabase copy = mc::db::openSqlite("compact", target);
        EXPECT_EQ(mc::db::scalar(copy, "select count(*) from czrz").toInt(), 10);
    }
    mc::db::closeConnection("compact");
    // An existing target is not replaced, and a missing source is a failure.
    EXPECT_FALSE(mc::compactdb(set.sqliteFile(), target));
    // A source that does not exist is also a failure.
    EXPECT_FALSE(mc::compactdb(set.folder() + "/none.mdb", set.folder() + "/other.mdb"));
}
