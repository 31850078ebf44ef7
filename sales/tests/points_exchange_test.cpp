// Points exchange and rebate grades against real databases on both engines: a rebate at the
// member's grade, gifts out of stock, each refusal with nothing changed, a failed last write, and
// two workstations spending the same points at once.

#include "books_check.h"
#include "database.h"
#include "points_exchange.h"
#include "run_together.h"
#include "scratch_database.h"
#include "settings_cache.h"

#include <QMutex>

#include <atomic>

using mc::Money;
using mc::db::exec;
using mc::db::scalar;
using namespace mc::sales;
using mctest::EngineTest;

namespace {

QStringList snapshot(const QSqlDatabase& db)
{
    QStringList out;
    for (const char* sql : {"select count(*) from jfdhmain", "select count(*) from dhjf", "select count(*) from kccl",
                            "select count(*) from memberjf", "select count(*) from ysydjno",
                            "select sum(kcsl) from xssp", "select sum(xfjf) from membercurlist",
                            "select sum(syyhje) from membercurlist", "select max(xgdate) from membercurlist"})
        out << scalar(db, QString::fromLatin1(sql)).toString();
    return out;
}

class PointsExchange : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        mc::settings = mc::SettingsCache{};
        mc::settings.jeblxs = 2;
        session = {"00000001", "收银员", "管理员", {}, {}, QDateTime(QDate(2026, 12, 11), QTime(10, 0))};
        exec(db(), "insert into xfjf(jfzt, jfdhfs) values(?, 3)", {true});
        const QString classSql = "insert into cardclass(cardno, cardname, classname) values(?, ?, ?)";
        exec(db(), classSql, {"0001", "金卡", "储值卡"});
        exec(db(), classSql, {"0002", "银卡", "折扣卡"});
        exec(db(), "insert into jffltable(cardno, minjf, maxjf, perflje) values('0001', 0, 1000, 0.01), "
                   "('0001', 1001, 0, 0.02), ('0002', 0, 0, 0.5)");
        exec(db(), "insert into spclass(classno, classname, isfwxsp) values('001', '礼品', ?), ('002', '服务', ?)",
             {false, true});
        goods("G1", "001", 10);
        goods("G2", "001", 5);
        goods("S1", "002", 0);
        exec(db(), "insert into dhsp(spno, spname, dhjf) values('G1', '礼品G1', 100), ('G2', '礼品G2', 50), "
                   "('S1', '服务S1', 30)");
        member("P1", "0001", 800);
        member("P2", "0002", 300);
    }
    void TearDown() override
    {
        if (scratch) {
            const mc::books::BooksReport books = mc::books::checkBooks(db());
            EXPECT_TRUE(books.balanced()) << books.broken.join(u'\n').toStdString();
        }
        mc::settings = mc::SettingsCache{};
    }
    // A member with points as checkout leaves them: the points and their log row.
    void member(const QString& no, const QString& cardno, int points)
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        exec(db(),
             "insert into membercurlist(memberno, truecard, membername, cardno, cardstatus, khdate, dqdate, "
             "lastnfdate, curmoney, curcs, xfjf, syyhje) values(?, ?, ?, ?, '正常', ?, ?, ?, 0, 0, 0, 0)",
             {no, "C" + no, "会员" + no, cardno, start, start.addYears(1), start});
        earn(no, points);
    }
    void earn(const QString& no, int points)
    {
        exec(db(), "update membercurlist set xfjf = xfjf + ? where memberno = ?", {points, no});
        exec(db(), "insert into memberjf(memberno, jffs, hdjf, kcjf) values(?, '消费积分', ?, 0)", {no, points});
    }
    void goods(const QString& spno, const QString& spclass, double kcsl)
    {
        exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl) values(?, ?, ?, 20, 12.5, ?)",
             {spclass, spno, "商品" + spno, kcsl});
        if (kcsl != 0)
            exec(db(), "insert into kccl(czsm, spno, jhsl, curkc) values('进货', ?, ?, ?)", {spno, kcsl, kcsl});
    }
    static ExchangeInput rebate(const QString& memberno)
    {
        ExchangeInput in;
        in.memberno = memberno;
        in.mode = ExchangeMode::Rebate;
        return in;
    }
    static ExchangeInput gifts(const QString& memberno, QList<ExchangeLine> lines)
    {
        ExchangeInput in;
        in.memberno = memberno;
        in.mode = ExchangeMode::Goods;
        in.lines = std::move(lines);
        return in;
    }
    mc::Result<ExchangeDone> run(const ExchangeInput& in) { return exchangePoints(db(), in, session); }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return scalar(db(), sql, params); }
    double memberValue(const QString& column, const QString& no)
    {
        return value("select " + column + " from membercurlist where memberno = ?", {no}).toDouble();
    }

    mc::Session session;
};

}  // namespace

TEST_P(PointsExchange, TheGradeFollowsTheClassAndThePoints)
{
    struct Case {
        const char* cardno;
        int points;
        const char* rebate;
    };
    for (const Case& c : {Case{"0001", 800, "8.00"}, Case{"0001", 1000, "10.00"}, Case{"0001", 5000, "100.00"},
                          Case{"0001", 1, "0.01"}, Case{"0002", 0, "0.00"}, Case{"0002", 10, "0.00"},
                          Case{"0009", 800, "0.00"}}) {
        SCOPED_TRACE(std::string(c.cardno) + " " + std::to_string(c.points));
        EXPECT_EQ(rebateFor(db(), c.cardno, c.points).text(2), c.rebate);
    }
    // A grade with both bounds 0 matches 0 points only.
    EXPECT_TRUE(rebatePerPoint(db(), "0002", 0));
    EXPECT_FALSE(rebatePerPoint(db(), "0002", 1));
}

TEST_P(PointsExchange, RebateTurnsAllPointsIntoCredit)
{
    const auto loaded = loadExchangeMember(db(), "CP1", {}, session.now.date());
    ASSERT_TRUE(loaded.ok) << loaded.message.toStdString();
    EXPECT_EQ(loaded.value.points, 800);
    EXPECT_EQ(loaded.value.rebate.text(2), "8.00");
    EXPECT_FALSE(loaded.value.modeLocked);
    EXPECT_EQ(loaded.value.startMode, ExchangeMode::Rebate);

    ExchangeInput in = rebate("P1");
    in.pointsShown = 800;
    const auto done = run(in);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(done.message, "积分兑换完成");
    EXPECT_EQ(done.value.jfdhdh, "fhd261211001");
    EXPECT_EQ(done.value.used, 800);
    EXPECT_EQ(done.value.xfjf, 0);
    EXPECT_EQ(done.value.dhje.text(2), "8.00");
    EXPECT_EQ(done.value.syyhje.text(2), "8.00");
    EXPECT_DOUBLE_EQ(memberValue("xfjf", "P1"), 0);
    EXPECT_DOUBLE_EQ(memberValue("syyhje", "P1"), 8);
    QSqlQuery doc = exec(db(), "select dhfs, dhje, dhjf, curjf, truecard, actorname, iszf from jfdhmain");
    ASSERT_TRUE(doc.next());
    EXPECT_EQ(doc.value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(doc.value(1).toDouble(), 8);
    EXPECT_EQ(doc.value(2).toInt(), 800);
    EXPECT_EQ(doc.value(3).toInt(), 0);
    EXPECT_EQ(doc.value(4).toString(), "CP1");
    EXPECT_EQ(doc.value(5).toString(), "收银员");
    EXPECT_FALSE(doc.value(6).toBool());
    QSqlQuery log = exec(db(), "select jffs, kcjf, curjf, xfdh from memberjf where kcjf > 0");
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), "消费积分");
    EXPECT_EQ(log.value(1).toInt(), 800);
    EXPECT_EQ(log.value(2).toInt(), 0);
    EXPECT_EQ(log.value(3).toString(), "fhd261211001");

    // No grade for the points: they are all used and no credit is added.
    earn("P2", 5);
    const auto none = run(rebate("P2"));
    ASSERT_TRUE(none.ok) << none.message.toStdString();
    EXPECT_TRUE(none.value.dhje.isZero());
    EXPECT_DOUBLE_EQ(memberValue("xfjf", "P2"), 0);
    EXPECT_DOUBLE_EQ(memberValue("syyhje", "P2"), 0);
}

TEST_P(PointsExchange, GiftsLeaveStockAtPriceZero)
{
    const auto done = run(gifts("P2", {{"G1", 2}, {"G2", 1}, {"S1", 1}}));
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(done.value.used, 280);
    EXPECT_EQ(done.value.xfjf, 20);
    EXPECT_DOUBLE_EQ(memberValue("xfjf", "P2"), 20);
    EXPECT_DOUBLE_EQ(memberValue("syyhje", "P2"), 0);
    EXPECT_DOUBLE_EQ(value("select kcsl from xssp where spno = 'G1'").toDouble(), 8);
    EXPECT_DOUBLE_EQ(value("select kcsl from xssp where spno = 'G2'").toDouble(), 4);
    // The service gift keeps no stock and has no movement.
    QSqlQuery moves = exec(db(), "select spno, dj, cbdj, xssl, curkc, xfdh from kccl where czsm = '积分兑换' order by spno");
    ASSERT_TRUE(moves.next());
    EXPECT_EQ(moves.value(0).toString(), "G1");
    EXPECT_DOUBLE_EQ(moves.value(1).toDouble(), 0);
    EXPECT_DOUBLE_EQ(moves.value(2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(moves.value(3).toDouble(), 2);
    EXPECT_DOUBLE_EQ(moves.value(4).toDouble(), 8);
    EXPECT_EQ(moves.value(5).toString(), done.value.jfdhdh);
    ASSERT_TRUE(moves.next());
    EXPECT_EQ(moves.value(0).toString(), "G2");
    EXPECT_FALSE(moves.next());
    EXPECT_EQ(value("select sum(spzjf) from dhjf").toInt(), 280);
    EXPECT_EQ(value("select count(*) from dhjf").toInt(), 3);
    EXPECT_DOUBLE_EQ(value("select dhje from jfdhmain").toDouble(), 0);
    EXPECT_EQ(value("select dhfs from jfdhmain").toInt(), 2);

    const QStringList receipt = exchangeReceiptBody(done.value, session);
    EXPECT_TRUE(receipt.contains("礼品G1 x2  200分"));
    EXPECT_TRUE(receipt.contains("剩余积分:20"));
}

TEST_P(PointsExchange, EveryRefusalHasItsMessageAndChangesNothing)
{
    member("Z0", "0001", 0);
    member("N5", "0001", 0);
    exec(db(), "update membercurlist set xfjf = -5 where memberno = 'N5'");
    exec(db(), "insert into memberjf(memberno, jffs, hdjf, kcjf) values('N5', '消费作废', 0, 5)");
    member("X1", "0001", 100);
    exec(db(), "update membercurlist set cardstatus = '注销' where memberno = 'X1'");
    member("E1", "0001", 100);
    exec(db(), "update membercurlist set dqdate = ? where memberno = 'E1'", {session.now.addDays(-1)});

    struct Case {
        const char* name;
        ExchangeInput in;
        QString message;
    };
    ExchangeInput changed = rebate("P1");
    changed.pointsShown = 700;
    ExchangeInput byCancelledCard;
    byCancelledCard.card = "CX1";
    const QList<Case> cases = {
        {"no points", rebate("Z0"), "目前该用户积分为零,无法兑换"},
        {"points below zero", rebate("N5"), "目前该用户积分为零,无法兑换"},
        {"no gifts", gifts("P2", {}), "兑换商品数量为零，无法兑换"},
        {"points changed", changed, "该会员消费积分已经改变，请重新录入"},
        {"zero quantity", gifts("P2", {{"G1", 2}, {"G2", 1}, {"G1", 0}}), "商品G1的兑换数量必须大于0"},
        {"more than the points", gifts("P2", {{"G1", 3}, {"G2", 1}}), "该会员积分不足，无法兑换"},
        {"stock short", gifts("P1", {{"G2", 6}}), "商品商品G2的库存数量不足"},
        {"not a gift", gifts("P1", {{"S9", 1}}), "积分兑换商品中没有商品S9"},
        {"cancelled card", byCancelledCard, "无法找到该卡号"},
        {"expired card", rebate("E1"), "该卡已经过期，无法消费"},
    };
    const QStringList before = snapshot(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.in).message, c.message);
        EXPECT_EQ(snapshot(db()), before);
    }

    // The shop's choice of modes: goods only refuses a rebate, rebate only refuses goods.
    exec(db(), "update xfjf set jfdhfs = 2");
    auto loaded = loadExchangeMember(db(), {}, "P1", session.now.date());
    EXPECT_TRUE(loaded.value.modeLocked);
    EXPECT_EQ(loaded.value.startMode, ExchangeMode::Goods);
    EXPECT_EQ(run(rebate("P1")).message, "兑换方式不在可选范围");
    exec(db(), "update xfjf set jfdhfs = 1");
    EXPECT_EQ(run(gifts("P1", {{"G1", 1}})).message, "兑换方式不在可选范围");
    exec(db(), "delete from xfjf");
    EXPECT_EQ(run(rebate("P1")).message, "兑换方式不在可选范围");
    EXPECT_EQ(snapshot(db()), before);
}

TEST_P(PointsExchange, AFailedLastWriteLeavesEveryTableAsItWas)
{
    const QStringList before = snapshot(db());
    exec(db(), "alter table memberjf rename to memberjf_gone");
    const auto goods = run(gifts("P2", {{"G1", 1}}));
    const auto credit = run(rebate("P1"));
    exec(db(), "alter table memberjf_gone rename to memberjf");
    EXPECT_TRUE(goods.message.startsWith("出现错误，无法保存\n")) << goods.message.toStdString();
    EXPECT_TRUE(credit.message.startsWith("出现错误，无法保存\n")) << credit.message.toStdString();
    EXPECT_EQ(snapshot(db()), before);
}

TEST_P(PointsExchange, TwoWorkstationsCannotBothSpendTheSamePoints)
{
    std::atomic<int> done{0};
    QStringList messages;
    QMutex mutex;
    mctest::runTogether([&](int i) {
        const QString name = QStringLiteral("station%1").arg(i);
        {
            const QSqlDatabase own = scratch->connect(name);
            // Both operators loaded the member with 800 points.
            ExchangeInput in = i == 0 ? rebate("P1") : gifts("P1", {{"G1", 5}});
            in.pointsShown = 800;
            const auto r = exchangePoints(own, in, session);
            done += r.ok;
            if (!r.ok) {
                QMutexLocker lock(&mutex);
                messages << r.message;
            }
        }
        mc::db::closeConnection(name);
    });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(messages, QStringList{"该会员消费积分已经改变，请重新录入"});
    EXPECT_EQ(value("select count(*) from jfdhmain").toInt(), 1);
    const double left = memberValue("xfjf", "P1");
    EXPECT_TRUE(left == 0 || left == 300) << left;
    // The loser took nothing out of stock either.
    EXPECT_DOUBLE_EQ(value("select kcsl from xssp where spno = 'G1'").toDouble(), left == 0 ? 10 : 5);
}

MC_ENGINES(PointsExchange);
