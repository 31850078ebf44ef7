// Several-table work is all or nothing, and the operation log never spoils it.

#include "database.h"
#include "globals.h"
#include "scratch_database.h"
#include "services.h"
#include "transaction.h"

using mc::db::DbError;
using mc::db::exec;
using mc::db::scalar;
using mc::db::Transaction;
using mctest::EngineTest;
// Empty fixture over EngineTest, so each TEST_P below gets db(), scratch and GetParam() from the
// base and is instantiated by MC_ENGINES(Transactions) at the end. GetParam() yields an
// mctest::Engine, as the Sqlite check in the date test shows.
class Transactions : public EngineTest {};

namespace {

// The table name is pasted into the text rather than bound, because a placeholder can stand only
// for a value, never for a table. Only the tests' own fixed table names reach it.
int count(const QSqlDatabase& db, const QString& table)
{
    return scalar(db, "select count(*) from " + table).toInt();
}

}  // namespace

// Three inserts succeed and the fourth throws DbError before commit() is reached. Unwinding out of
// the try block destroys the uncommitted guard first, and the three zero counts after the catch
// show that this undid every step. The last insert checks that the connection is not left inside a
// failed transaction. PostgreSQL would refuse every further statement until a rollback.
TEST_P(Transactions, AFailureInTheLastStepLeavesNothingBehind)
{
    try {
        Transaction t(db());
        exec(db(), "insert into gszh(zhname, curye) values(?, ?)", {"银行", 10.0});
        exec(db(), "insert into actormoney(actorid, zhname, skje) values(?, ?, ?)", {"01", "银行", 10.0});
        exec(db(), "insert into czrz(cznr) values(?)", {"x"});
        // The last step breaks: a text wider than its column.
        exec(db(), "insert into memberxx(memberno) values(?)", {QString(21, u'9')});
        t.commit();
        FAIL() << "the last step should have failed";
    } catch (const DbError&) {
    }
    // These counts run after the catch, so they see the state left once the guard was destroyed. A
    // count of 1 in any table would mean one step was committed on its own.
    EXPECT_EQ(count(db(), "gszh"), 0);
    EXPECT_EQ(count(db(), "actormoney"), 0);
    EXPECT_EQ(count(db(), "czrz"), 0);
    // The connection is usable afterwards.
    exec(db(), "insert into gszh(zhname) values(?)", {"银行"});
    EXPECT_EQ(count(db(), "gszh"), 1);
}

// czrz is dropped first, so the czgc call inside the open transaction must fail. The test needs
// czgc to keep that failure to itself: it must not throw, and it must leave the caller's
// transaction able to take the second insert and commit. The count of 2 shows that both inserts
// around it were saved.
TEST_P(Transactions, AFailedOperationLogWriteKeepsTheCallersTransaction)
{
    exec(db(), "drop table czrz");
    {
        Transaction t(db());
        exec(db(), "insert into gszh(zhname) values(?)", {"a"});
        mc::czgc(db(), "会员注册");  // fails: no czrz table
        exec(db(), "insert into gszh(zhname) values(?)", {"b"});
        t.commit();
    }
    EXPECT_EQ(count(db(), "gszh"), 2);
}

// The two-argument czgc takes the operator from the process-wide globals operatorCode and
// operatorName, which are set just before the call. Their values are read back from czyno and czy.
// The globals are cleared at the end so that later tests, which share the process, start without
// an operator.
TEST_P(Transactions, OperationLogRecordsTheOperator)
{
    mc::operatorCode = "00000001";
    mc::operatorName = "张三";
    mc::czgc(db(), "00001李四会员注册");
    QSqlQuery q = exec(db(), "select czyno, czy, cznr, pdate from czrz");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "00000001");
    EXPECT_EQ(q.value(1).toString(), "张三");
    EXPECT_EQ(q.value(2).toString(), "00001李四会员注册");
    EXPECT_TRUE(mc::db::toDateTime(q.value(3)).isValid());
    mc::operatorCode.clear();
    mc::operatorName.clear();
}

// The Session overload must write the session's code, name, address and time instead of the
// globals. operatorCode is deliberately set to a different value so that a write from the globals
// would show up as a wrong czyno. pdate equals session.now exactly because that time has whole
// seconds.
TEST_P(Transactions, OperationLogRecordsTheSessionItIsGiven)
{
    mc::operatorCode = "00000001";  // the process's operator is not the one acting
    const mc::Session session{"00000007", "王五", "收银员", "10.0.0.7", "", QDateTime(QDate(2026, 12, 11), QTime(9, 30, 5))};
    mc::czgc(db(), session, "00001李四会员注册");
    QSqlQuery q = exec(db(), "select czyno, czy, czip, pdate from czrz");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "00000007");
    EXPECT_EQ(q.value(1).toString(), "王五");
    EXPECT_EQ(q.value(2).toString(), "10.0.0.7");
    EXPECT_EQ(mc::db::toDateTime(q.value(3)), session.now);
    mc::operatorCode.clear();
}

// A plain TEST with no scratch database. A default-constructed QSqlDatabase is invalid, so the
// first call cannot write at all. Both calls must only fail quietly, so that logging can never
// abort the work being logged.
TEST(OperationLog, AnUnreachableDatabaseDoesNotInterruptTheCaller)
{
    EXPECT_NO_THROW(mc::czgc(QSqlDatabase(), "x"));
    EXPECT_NO_THROW(mc::czgc("x"));  // no account set connected at all
}

// Both guards are on the same connection. The first "dropped" insert succeeds and the second fails
// on the repeated name. The inner guard then leaves scope uncommitted. A count of 0 for "dropped"
// shows that its successful insert was undone too, so the rollback went back to the inner start
// and not just past the failed statement. "kept" survives outer.commit().
TEST_P(Transactions, AnInnerGuardIsASavepoint)
{
    Transaction outer(db());
    exec(db(), "insert into gszh(zhname) values(?)", {"kept"});
    {
        Transaction inner(db());
        exec(db(), "insert into gszh(zhname) values(?)", {"dropped"});
        EXPECT_THROW(exec(db(), "insert into gszh(zhname) values(?)", {"dropped"}), DbError);
    }
    outer.commit();
    EXPECT_EQ(scalar(db(), "select count(*) from gszh where zhname = 'kept'").toInt(), 1);
    EXPECT_EQ(scalar(db(), "select count(*) from gszh where zhname = 'dropped'").toInt(), 0);
}

// when is 08:05:07.450 and lastnfdate is 100 ms later, at 08:05:07.550. Both are stored cut to
// whole seconds as 08:05:07, so the equality query matches one row. toDateTime reads back either
// engine's representation. On SQLite the raw value is text with a space between date and time and
// no fraction.
TEST_P(Transactions, DateTimesAreStoredInTheCanonicalForm)
{
    const QDateTime when(QDate(2026, 12, 9), QTime(8, 5, 7, 450));
    exec(db(), "insert into membercurlist(memberno, truecard, dqdate, lastnfdate) values(?, ?, ?, ?)",
         {"1", "1", when, when.addMSecs(100)});
    // Milliseconds are not kept, so a never-expiring card compares equal.
    EXPECT_EQ(scalar(db(), "select count(*) from membercurlist where dqdate = lastnfdate").toInt(), 1);
    const QVariant stored = scalar(db(), "select dqdate from membercurlist");
    EXPECT_EQ(mc::db::toDateTime(stored), QDateTime(QDate(2026, 12, 9), QTime(8, 5, 7)));
    if (GetParam() == mctest::Engine::Sqlite) {
        EXPECT_EQ(stored.toString(), "2026-12-09 08:05:07");
    }
}

// The folder "none" does not exist. openSqlite must throw rather than let SQLite create a fresh
// empty file there, and the file must still be absent afterwards. closeConnection then drops the
// name "missing" so it does not linger into other tests.
TEST(Database, AMissingFileIsAnErrorAndIsNotCreated)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("none/none.mdb");
    EXPECT_THROW(mc::db::openSqlite("missing", file), DbError);
    EXPECT_FALSE(QFileInfo::exists(file));
    mc::db::closeConnection("missing");
}

// saveMessage builds three lines joined by newlines: a fixed header, the driver's text, and the
// error number after its label. Here that is the header, "UNIQUE constraint failed", and the label
// with 2067.
TEST(Database, SaveMessageCarriesTextAndNumber)
{
    const DbError e("UNIQUE constraint failed", "2067");
    EXPECT_EQ(e.saveMessage(), QStringLiteral("出现错误，无法保存\nUNIQUE constraint failed\n错误:2067"));
}

// The "holder" connection opens a transaction and updates the 现金 row, keeping that row locked.
// This connection then cuts its lock wait to 100 ms: busy_timeout on SQLite, lock_timeout on
// PostgreSQL. Its own update therefore fails quickly with an error that isBusy() recognises, and
// the czrz insert never runs.
TEST_P(Transactions, RowsHeldTooLongByAnotherWorkstationGiveTheBusyMessageAndSaveNothing)
{
    exec(db(), "insert into gszh(zhname, curye) values(?, ?)", {"现金", 0.0});
    {
        const QSqlDatabase other = scratch->connect("holder");
        Transaction held(other);
        exec(other, "update gszh set curye = 1 where zhname = ?", {"现金"});
        // This workstation waits a moment only.
        exec(db(), GetParam() == mctest::Engine::Sqlite ? "PRAGMA busy_timeout = 100" : "set lock_timeout = '100ms'");
        try {
            Transaction t(db());
            exec(db(), "update gszh set curye = 2 where zhname = ?", {"现金"});
            exec(db(), "insert into czrz(cznr) values(?)", {"x"});
            t.commit();
            ADD_FAILURE() << "the rows were held";
        } catch (const DbError& e) {
            // For a busy error, saveMessage puts busyText as the second line, between the fixed
            // header and the driver's text.
            EXPECT_TRUE(e.isBusy()) << e.message().toStdString();
            EXPECT_TRUE(e.saveMessage().startsWith(QStringLiteral("出现错误，无法保存\n") + mc::db::busyText + u'\n'))
                << e.saveMessage().toStdString();
        }
    }
    // other and held were declared inside the block and are destroyed before this line. No handle
    // still uses "holder" when its name is removed, and held's uncommitted update has been rolled
    // back.
    mc::db::closeConnection("holder");
    // curye is still 0, so neither the holder's uncommitted update nor this connection's failed
    // one was kept.
    EXPECT_EQ(scalar(db(), "select curye from gszh").toDouble(), 0.0);
    EXPECT_EQ(count(db(), "czrz"), 0);
    // Other failures say what they are, without the busy sentence.
    for (const char* number : {"2067", "19", "23505", "42P01", "0"})
        EXPECT_FALSE(DbError("x", number).isBusy()) << number;
}

MC_ENGINES(Transactions);
