// Four tills at once on one account set, on both engines: every operation is either saved whole
// or refused with its rule's message (or a clear busy message), nothing is lost, no document
// number is issued twice, and the books agree afterwards.

#include "database.h"
#include "db_error.h"
#include "scratch_database.h"
#include "workstations.h"

#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using mctest::Engine;

namespace {

// The refusals two tills can meet on shared members and goods, by command.
const QMap<QString, QSet<QString>> ruleMessages = {
    {"checkout", {"当前余额不足，无法消费", "可抵扣金额不足，无法消费", "商品矿泉水的库存数量不足", "商品绿茶的库存数量不足"}},
    {"exchange", {"目前该用户积分为零,无法兑换", "该会员积分不足，无法兑换", "该会员消费积分已经改变，请重新录入"}},
    {"count-checkout", {"剩余总次数不足够用来消费", "该商品的分项次数不足，不能消费", "该卡的分项次数已经用完或已过期，不能消费"}},
    {"void", {"该单据已经作废，无法再次作废"}},
};

// The journal rows each command writes when it succeeds: nothing saved may be lost, nothing
// refused may leave a row.
const struct {
    const char* command;
    const char* rows;  // counted before and after the run
} journals[] = {
    {"checkout", "select count(*) from memberxx where zmfs = '消费'"},
    {"topup", "select count(*) from memberxx where zmfs = '存款'"},
    {"count-checkout", "select count(*) from memberxx where zmfs = '计次消费'"},
    {"register", "select count(*) from membercurlist where memberno like '9%'"},
    {"exchange", "select count(*) from jfdhmain"},
    {"void", "select count(*) from memberxx where iszf = true"},
};

class Workstations : public testing::TestWithParam<Engine> {
protected:
    QTemporaryDir dir;
    QString data() const { return dir.filePath(QStringLiteral("data")); }

    QJsonObject checkBooks()
    {
        QProcess p;
        p.start(QStringLiteral(MEMBERCARD_CLI),
                {"--data", data(), "--operator", "735146", "--password", "1", "check-books"});
        EXPECT_TRUE(p.waitForFinished(120000));
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
};

TEST_P(Workstations, FourTillsAtOnceLoseNothingAndIssueNoNumberTwice)
{
    MC_REQUIRE_ENGINE(GetParam());
    std::optional<mctest::ScratchDatabase> server;
    std::optional<mc::db::ServerSettings> target;
    if (GetParam() == Engine::Postgres) {
        server.emplace(Engine::Postgres, false);
        target = *mctest::testServer();
        target->database = server->db().databaseName();
        // The tills find the server password where the program keeps it.
        qputenv("PGPASSFILE", dir.filePath(QStringLiteral("pgpass")).toUtf8());
    }
    ASSERT_EQ(mc::bench::prepareShop(QStringLiteral(MEMBERCARD_CLI), data(), target), "");
    const QSqlDatabase db = server ? server->db() : mc::db::openSqlite(QStringLiteral("tills"), data() + "/test/test.mdb");
    QMap<QString, qint64> before;
    for (const auto& j : journals)
        before[j.command] = mc::db::scalar(db, j.rows).toLongLong();

    constexpr int tills = 4;
    constexpr int operations = 150;
    const mc::bench::RunOutcome run =
        mc::bench::runWorkstations(QStringLiteral(MEMBERCARD_CLI), data(), tills, operations, 7);
    EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join('\n').toStdString();
    ASSERT_EQ(run.outcomes.size(), tills * operations);

    QMap<QString, qint64> saved;
    int refused = 0, busy = 0;
    for (const mc::bench::Outcome& o : run.outcomes) {
        const QString message = o.reply.value("message").toString();
        const QString what = QStringLiteral("工作站 %1 %2 %3 → %4 %5")
                                 .arg(o.process)
                                 .arg(o.command, QString::fromUtf8(QJsonDocument(o.input).toJson(QJsonDocument::Compact)))
                                 .arg(o.exit)
                                 .arg(message);
        if (o.exit == 0) {
            ++saved[o.command];
        } else if (o.exit == 1) {
            ++refused;
            EXPECT_TRUE(ruleMessages.value(o.command).contains(message)) << what.toStdString();
        } else if (o.exit == 3) {
            ++busy;
            // Rolled back whole because another till held the rows too long: said so plainly.
            EXPECT_TRUE(message.contains(mc::db::busyText)) << what.toStdString();
        } else {
            ADD_FAILURE() << what.toStdString();
        }
    }
    for (const auto& j : journals)
        EXPECT_EQ(mc::db::scalar(db, j.rows).toLongLong() - before[j.command], saved.value(j.command)) << j.command;

    for (const char* twice : {"select count(*) from (select xfdh from memberxx where xfdh <> '' "
                              "group by xfdh having count(*) > 1) d",
                              "select count(*) from (select jfdhdh from jfdhmain group by jfdhdh having count(*) > 1) d"})
        EXPECT_EQ(mc::db::scalar(db, twice).toInt(), 0) << twice;
    EXPECT_EQ(mc::db::scalar(db, "select count(*) from membercurlist where curmoney < 0").toInt(), 0);

    const QJsonObject books = checkBooks();
    EXPECT_TRUE(books.value("ok").toBool()) << QJsonDocument(books).toJson().toStdString();
    std::printf("%s: %d tills x %d operations in %.1f s, %lld saved, %d refused by a rule, %d busy\n",
                GetParam() == Engine::Postgres ? "PostgreSQL" : "SQLite", tills, operations, run.seconds,
                static_cast<long long>(run.outcomes.size() - refused - busy), refused, busy);
    if (!server)
        mc::db::closeConnection(QStringLiteral("tills"));
    qunsetenv("PGPASSFILE");
}

INSTANTIATE_TEST_SUITE_P(Engines, Workstations, testing::Values(Engine::Sqlite, Engine::Postgres), mctest::engineName);

}  // namespace
