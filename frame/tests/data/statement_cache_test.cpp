// Kept statements give the same rows and errors as statements prepared afresh, and never hold
// on to a connection's state between calls.

#include "database.h"
#include "scratch_database.h"
#include "statement_cache.h"

#include <QSqlError>

using mc::db::DbError;
using mc::db::exec;
using mc::db::prepared;
using mc::db::scalar;
using mctest::EngineTest;
class KeptStatements : public EngineTest {};

namespace {

const QString namesFrom = QStringLiteral("select zhname from gszh where curye >= ? order by zhname");

void addAccounts(const QSqlDatabase& db, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i)
        exec(db, "insert into gszh(zhname, curye) values(?, ?)", {names[i], double(i)});
}

QStringList names(mc::db::Prepared rows)
{
    QStringList out;
    while (rows.next())
        out << rows.value(0).toString();
    return out;
}

}  // namespace

// SQLite only: PostgreSQL's driver streams a forward-only result, so no other statement may run
// on that engine while rows are still being read, kept or not.
TEST(KeptStatementsSqlite, TheSameTextWhileItsRowsAreReadGivesBothTheirOwnRows)
{
    mctest::ScratchDatabase scratch(mctest::Engine::Sqlite);
    const auto db = [&] { return scratch.db(); };
    addAccounts(db(), {"a", "b", "c"});
    mc::db::Prepared outer = prepared(db(), namesFrom, {0.0});
    QStringList seen, inner;
    while (outer.next()) {
        seen << outer.value(0).toString();
        inner << names(prepared(db(), namesFrom, {2.0}));
    }
    EXPECT_EQ(seen, QStringList({"a", "b", "c"}));
    EXPECT_EQ(inner, QStringList({"c", "c", "c"}));
    // And the kept statement is free again afterwards.
    EXPECT_EQ(names(prepared(db(), namesFrom, {1.0})), QStringList({"b", "c"}));
}

TEST_P(KeptStatements, FailuresAreTheEnginesAndTheNextCallWorks)
{
    const QString insert = QStringLiteral("insert into gszh(zhname) values(?)");
    prepared(db(), insert, {"a"});
    try {
        prepared(db(), insert, {"a"});
        FAIL() << "a second account of the same name went in";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    prepared(db(), insert, {"b"});
    EXPECT_EQ(scalar(db(), "select count(*) from gszh").toInt(), 2);
}

TEST_P(KeptStatements, ATableWidenedBetweenCallsIsReadAsBefore)
{
    addAccounts(db(), {"a"});
    EXPECT_EQ(names(prepared(db(), namesFrom, {0.0})), QStringList({"a"}));
    // What a custom field does to the member table, here on another table.
    exec(db(), "alter table gszh add column extra varchar(10)");
    addAccounts(db(), {"b"});
    EXPECT_EQ(names(prepared(db(), namesFrom, {0.0})), QStringList({"a", "b"}));
}

TEST_P(KeptStatements, ACallSeesWhatAnotherWorkstationWroteAfterThePreviousCall)
{
    addAccounts(db(), {"a", "b"});
    const QSqlDatabase other = scratch->connect(QStringLiteral("kept-other"));
    {
        // Only the first of two rows read: the statement is left unfinished by the reader.
        mc::db::Prepared rows = prepared(db(), namesFrom, {0.0});
        ASSERT_TRUE(rows.next());
    }
    exec(other, "insert into gszh(zhname, curye) values(?, ?)", {"c", 5.0});
    // Another statement first: an unfinished one would still hold the old snapshot.
    EXPECT_EQ(scalar(db(), "select count(*) from gszh where zhname = ?", {"c"}).toInt(), 1);
    EXPECT_EQ(names(prepared(db(), namesFrom, {0.0})), QStringList({"a", "b", "c"}));
    mc::db::closeConnection(QStringLiteral("kept-other"));
}

TEST(KeptStatementsSqlite, ANameOpenedAgainOnAnotherFileReadsTheNewFile)
{
    mctest::ScratchDatabase first(mctest::Engine::Sqlite), second(mctest::Engine::Sqlite);
    addAccounts(first.db(), {"first"});
    addAccounts(second.db(), {"second"});
    const QString name = QStringLiteral("kept-reopened");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(first.sqliteFile());
        ASSERT_TRUE(db.open());
        EXPECT_EQ(names(prepared(db, namesFrom, {0.0})), QStringList({"first"}));
    }
    // Removed and added again past the data layer, as a grid's own connection may be.
    QSqlDatabase::removeDatabase(name);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(second.sqliteFile());
        ASSERT_TRUE(db.open());
        EXPECT_EQ(names(prepared(db, namesFrom, {0.0})), QStringList({"second"}));
    }
    mc::db::closeConnection(name);
}

TEST_P(KeptStatements, RowsInsertedTogetherArriveWholeAndInOrder)
{
    // Two values a row: 499 rows fit one statement, so the larger counts take several.
    for (const int count : {0, 1, 499, 500, 1200}) {
        exec(db(), "delete from gszh");
        QVariantList values;
        for (int i = 0; i < count; ++i)
            values << QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')) << double(i);
        mc::db::insertRows(db(), "gszh(zhname, curye)", 2, values);
        QSqlQuery rows = exec(db(), "select zhname, curye from gszh order by pid");
        int n = 0;
        while (rows.next()) {
            ASSERT_EQ(rows.value(0).toString(), QStringLiteral("n%1").arg(n, 4, 10, QLatin1Char('0'))) << count;
            ASSERT_EQ(rows.value(1).toDouble(), double(n)) << count;
            ++n;
        }
        EXPECT_EQ(n, count);
    }
}

MC_ENGINES(KeptStatements);
