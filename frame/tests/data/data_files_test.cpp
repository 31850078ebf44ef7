// First start: the catalogue, the template with its built-in rows, the demonstration set.

#include "data_files.h"
#include "utils/helptopics.h"
#include "utils/install_layout.h"
#include "database.h"
#include "member_display_fields.h"
#include "password_hash.h"
#include "schema_upgrade.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using mc::db::exec;
using mc::db::scalar;

// Each test gets its own scratch folder as the app path. TearDown runs before the fixture's
// members are destroyed, so the "check" connection that most tests open is closed while its file
// still exists.
class DataFolder : public testing::Test {
protected:
    QTemporaryDir dir;
    // The trailing "/" matters: the data-folder helpers are given a folder ending in a slash, and
    // the expected paths below are built by plain concatenation onto it.
    QString app() const { return dir.path() + "/"; }
    void TearDown() override { mc::db::closeConnection("check"); }
};

TEST_F(DataFolder, FirstStartCreatesTheThreeFilesOnceAndListsTheDemoSet)
{
    // On an empty folder all three files are made and reported in this order: template, catalogue,
    // then the demonstration set.
    const QStringList created = mc::populateDataFolder(app());
    EXPECT_EQ(created, QStringList({app() + "modal/modal.cdd", app() + "dbconnect.cdd", app() + "test/test.mdb"}));
    // A second call finds all three files present and creates nothing, so it can run at every
    // start.
    EXPECT_TRUE(mc::populateDataFolder(app()).isEmpty());

    QSqlDatabase cat = mc::db::openSqlite("check", mc::catalogueFile(app()));
    // The new catalogue must hold exactly one row, for the demonstration set, with the ztmc, memo,
    // sjk and lastload values checked below.
    QSqlQuery q = exec(cat, "select ztmc, memo, sjk, lastload from sjklj");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "test");
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("测试帐套"));
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_TRUE(q.value(3).toBool());
    EXPECT_FALSE(q.next());
}

TEST_F(DataFolder, ADeletedDemoSetStaysDeleted)
{
    mc::populateDataFolder(app());
    {
        QSqlDatabase cat = mc::db::openSqlite("check", mc::catalogueFile(app()));
        // The inner block lets `cat` go out of scope before closeConnection, so no handle on the
        // connection is alive when it is removed.
        exec(cat, "delete from sjklj where ztmc = ?", {mc::demoSetName});
    }
    mc::db::closeConnection("check");
    // Deleting in 帐套管理 leaves the folder on disk; remove it too, as a tidy shop would.
    QDir(app() + "test").removeRecursively();

    // With the catalogue present but its demo row and demo folder gone, populateDataFolder brings
    // back neither the row nor the file.
    EXPECT_TRUE(mc::populateDataFolder(app()).isEmpty());
    QSqlDatabase cat = mc::db::openSqlite("check", mc::catalogueFile(app()));
    EXPECT_EQ(scalar(cat, "select count(*) from sjklj").toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(mc::accountSetFile(app(), mc::demoSetName)));
}

TEST_F(DataFolder, AMissingTemplateIsRebuiltWithoutTouchingTheCatalogue)
{
    mc::populateDataFolder(app());
    // Removing only the template shows that each file is checked on its own.
    QFile::remove(mc::templateFile(app()));
    // Only the template is rebuilt and reported; the catalogue is left alone, keeping its single
    // row.
    EXPECT_EQ(mc::populateDataFolder(app()), QStringList({mc::templateFile(app())}));
    QSqlDatabase cat = mc::db::openSqlite("check", mc::catalogueFile(app()));
    EXPECT_EQ(scalar(cat, "select count(*) from sjklj").toInt(), 1);
}

TEST_F(DataFolder, TemplateHoldsTheBuiltInRows)
{
    mc::buildTemplate(app() + "modal.cdd");
    QSqlDatabase db = mc::db::openSqlite("check", app() + "modal.cdd");

    // The built-in row stores a hash: verifyPassword accepts the initial password against it,
    // while the stored text differs from that password.
    QSqlQuery admin = exec(db, "select yglb, pwd from gsyg where ygid = '735146'");
    ASSERT_TRUE(admin.next());
    EXPECT_EQ(admin.value(0).toString(), QStringLiteral("管理员"));
    EXPECT_TRUE(mc::verifyPassword(mc::initialAdminPassword, admin.value(1).toString()));
    EXPECT_NE(admin.value(1).toString(), mc::initialAdminPassword);
    // The employee class named in that row also has exactly one row of its own.
    EXPECT_EQ(scalar(db, "select count(*) from ygclass where yglb = '管理员'").toInt(), 1);

    EXPECT_EQ(scalar(db, "select curye from gszh where zhname = '现金'").toDouble(), 0.0);
    EXPECT_EQ(scalar(db, "select zkbl from cardclass where cardno = '0000'").toDouble(), 10.0);
    // The row must be one where dqdate equals lastnfdate; the three values below are read from it.
    QSqlQuery cash = exec(db, "select truecard, cardno, cardstatus from membercurlist "
                              "where memberno = '0000' and dqdate = lastnfdate");
    ASSERT_TRUE(cash.next());
    EXPECT_EQ(cash.value(0).toString(), "0000");
    EXPECT_EQ(cash.value(1).toString(), "0000");
    EXPECT_EQ(cash.value(2).toString(), QStringLiteral("正常"));

    // sysset must hold exactly one row; the loop-free `next()` at the end proves there is no
    // second.
    QSqlQuery set = exec(db, "select memberws, ygws, xfdyxp, dyys, jeblxs, gzqsr, dwname from sysset");
    ASSERT_TRUE(set.next());
    EXPECT_EQ(set.value(0).toInt(), 8);
    EXPECT_EQ(set.value(1).toInt(), 8);
    EXPECT_TRUE(set.value(2).toBool());
    EXPECT_EQ(set.value(3).toInt(), 1);
    EXPECT_EQ(set.value(4).toInt(), 1);
    EXPECT_EQ(set.value(5).toInt(), 1);
    EXPECT_EQ(set.value(6).toString(), "");
    EXPECT_FALSE(set.next());
    // xfjf starts with one row, unlike memberxx and actormoney below, which start empty.
    EXPECT_EQ(scalar(db, "select count(*) from xfjf").toInt(), 1);
    // Nothing that would need journals to agree with it.
    EXPECT_EQ(scalar(db, "select count(*) from memberxx").toInt(), 0);
    EXPECT_EQ(scalar(db, "select count(*) from actormoney").toInt(), 0);
}

TEST_F(DataFolder, BuiltInMemberColumnsHaveDisplayRowsThatKeepTheShopsSettings)
{
    mc::buildTemplate(app() + "modal.cdd");
    QSqlDatabase db = mc::db::openSqlite("check", app() + "modal.cdd");
    // The count of built-in rows is taken from the fresh template and used as the baseline after
    // the rows are changed below.
    const int builtIns = scalar(db, "select count(*) from selffields where sysfield = ?", {true}).toInt();
    EXPECT_GT(builtIns, 20);
    EXPECT_EQ(scalar(db, "select display from selffields where fieldname = 'curmoney'").toString(), QStringLiteral("余额"));
    // A set made before the rows existed gets the missing ones; what the shop set stays.
    exec(db, "update selffields set isxs = ?, xswidth = 90 where fieldname = 'memberno'", {false});
    // With the sfzh row deleted and the memberno row changed by the shop, addBuiltInMemberFields
    // must put back only the missing row. It runs twice so that the second pass shows no
    // duplicates appear.
    exec(db, "delete from selffields where fieldname = 'sfzh'");
    mc::db::addBuiltInMemberFields(db);
    mc::db::addBuiltInMemberFields(db);
    // Getting back to the baseline count proves sfzh came back exactly once and nothing was
    // doubled.
    EXPECT_EQ(scalar(db, "select count(*) from selffields where sysfield = ?", {true}).toInt(), builtIns);
    // The shop's hidden flag and its 90 width stay, so existing rows are never overwritten by the
    // built-in defaults.
    EXPECT_FALSE(scalar(db, "select isxs from selffields where fieldname = 'memberno'").toBool());
    EXPECT_EQ(scalar(db, "select xswidth from selffields where fieldname = 'memberno'").toInt(), 90);
}

TEST_F(DataFolder, ASetMadeBeforeAColumnExistedGetsItAndKeepsItsRows)
{
    // An older set whose ledger lacked the columns added since (the shift that settled a row among
    // them): the rows stay, the columns come, and a second pass changes nothing.
    QSqlDatabase db = mc::db::createSqlite("older", app() + "older.mdb");
    // Only actormoney is made, by hand, with an older column set and one row.
    exec(db, "create table actormoney (pid integer primary key, zhname varchar(20), skje double precision)");
    exec(db, "insert into actormoney(zhname, skje) values(?, ?)", {QStringLiteral("现金"), 12.5});
    // Running it twice: the second pass must find jsid and zcje already there and add nothing,
    // without raising.
    mc::db::addMissingColumns(db);
    mc::db::addMissingColumns(db);
    const QSqlRecord columns = db.record("actormoney");
    EXPECT_TRUE(columns.contains("jsid"));
    EXPECT_TRUE(columns.contains("zcje"));
    // The row written before the columns were added keeps its value.
    EXPECT_EQ(scalar(db, "select skje from actormoney where zhname = ?", {QStringLiteral("现金")}).toDouble(), 12.5);
    // The update proves jsid is a real, writable column and not only listed in the record.
    exec(db, "update actormoney set jsid = 7");
    EXPECT_EQ(scalar(db, "select jsid from actormoney").toInt(), 7);
    // Tables the set does not have are not made here.
    EXPECT_TRUE(db.record("memberxx").isEmpty());
}

TEST_F(DataFolder, DemoSetHasEveryCardKindAndConsistentStock)
{
    mc::populateDataFolder(app());
    QSqlDatabase db = mc::db::openSqlite("check", mc::accountSetFile(app(), "test"));
    // Each of the three card kinds needs at least one class other than the one with cardno 0000.
    for (const char* kind : {"计次卡", "储值卡", "折扣卡"})
        EXPECT_GE(scalar(db, "select count(*) from cardclass where cardno <> '0000' and classname = ?",
                         {QString::fromUtf8(kind)}).toInt(), 1) << kind;
    EXPECT_GE(scalar(db, "select count(*) from gszh").toInt(), 2);
    EXPECT_GE(scalar(db, "select count(*) from gsyg where ygid <> '735146'").toInt(), 1);
    // Stock movements add up to the stock of every goods.
    EXPECT_EQ(scalar(db, "select count(*) from xssp where kcsl <> (select coalesce(sum(jhsl - thsl - xssl), 0) "
                         "from kccl where kccl.spno = xssp.spno)").toInt(), 0);
    // Members and money come only through the services.
    EXPECT_EQ(scalar(db, "select count(*) from membercurlist where memberno <> '0000'").toInt(), 0);
    // The balances sum to zero even though at least two accounts exist.
    EXPECT_EQ(scalar(db, "select sum(curye) from gszh").toDouble(), 0.0);
}

TEST_F(DataFolder, AnUnwritableProgramFolderSendsDataToTheUsersFolder)
{
    // A writable folder is used as it is, with a trailing slash added.
    EXPECT_EQ(mc::chooseAppPath(dir.path()), app());
    // /proc cannot take the data, so another folder is chosen; it still ends in "/".
    const QString chosen = mc::chooseAppPath("/proc");
    EXPECT_NE(chosen, "/proc/");
    EXPECT_TRUE(chosen.endsWith('/'));
}

// The tests run as root, so the installed program's bin/ is writable: only the layout may decide.
TEST_F(DataFolder, AnInstalledProgramKeepsItsDataInTheUsersFolderAndFindsItsSharedFiles)
{
    const QString userFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/membercard/";
    struct Case {
        const char* name;
        QStringList folders;  // made under the scratch folder
        const char* program;  // the program's folder
        // An empty expectation means no such folder is found, as for lib in the build and portable
        // cases.
        QString data, help, lib;  // expected; "@" stands for the scratch folder
    };
    const Case cases[] = {
        {"installed under a prefix", {"usr/bin", "usr/share/membercard/help", "usr/lib/membercard"}, "usr/bin",
         userFolder, "@/usr/share/membercard/help/", "@/usr/lib/membercard/"},
        {"a build folder with help beside it", {"build/frame/help"}, "build/frame", "@/build/frame/",
         "@/build/frame/help/", ""},
        {"a portable copy in a folder called bin", {"copy/bin/help"}, "copy/bin", "@/copy/bin/", "@/copy/bin/help/",
         ""},
        {"help beside an installed program wins", {"opt/bin/help", "opt/share/membercard/help"}, "opt/bin",
         userFolder, "@/opt/bin/help/", "@/opt/lib/membercard/"},
    };
    // All cases share one scratch folder, but each uses its own top-level folder (usr, build,
    // copy, opt), so folders made for one case never reach another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : c.folders)
            ASSERT_TRUE(QDir().mkpath(dir.path() + "/" + f));
        const QString program = dir.path() + "/" + c.program;
        // Takes its argument by value, so replacing "@" leaves the case table unchanged.
        const auto expand = [&](QString s) { return s.replace("@", dir.path()); };
        EXPECT_EQ(mc::chooseAppPath(program), expand(c.data));
        EXPECT_EQ(mc::helpFolder(program), expand(c.help));
        EXPECT_EQ(mc::installedLibFolder(program), expand(c.lib));
    }
}
