// The goods movement query on both engines, over the demonstration set and the movements that
// stock in, supplier returns, a sale, its void and a points exchange write through their services.

#include "demo_set_fixture.h"
#include "goods_movements.h"
#include "points_exchange.h"
#include "stock.h"
#include "voucher_void.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <set>

using namespace mc::reports;
using mc::Money;
using mc::db::exec;

namespace {

const QDateTime day10(QDate(2026, 12, 10), QTime(11, 0));

class GoodsMovements : public mctest::DemoSetTest {
protected:
    void SetUp() override
    {
        DemoSetTest::SetUp();
        if (IsSkipped())
            return;
        fill();
        // The demonstration set's starting stock is written at the real time; tests keep to their own days.
        exec(db(), "update kccl set jthdate = ? where czsm = '初始'", {mctest::demoMade});
        // Juice sells at 10 and costs 6; candy's class code names no class.
        exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, pjjhdj, kcsl) values('001', '009001', '果汁', 10, 6, 6, 20), "
                   "('099', '099001', '散装糖', 5, 2, 2, 5)");
        exec(db(), "insert into kccl(czsm, jthdate, dj, spno, spname, jhsl, curkc, actor) values('初始', ?, 6, '009001', '果汁', 20, 20, '735146'), "
                   "('初始', ?, 2, '099001', '散装糖', 5, 5, '735146')",
             {mctest::demoMade, mctest::demoMade});
        const mc::Session at10 = mctest::admin(day10);
        ASSERT_TRUE(mc::sales::receiveStock(db(), at10, "001001", "10", "1.5").ok);
        ASSERT_TRUE(mc::sales::returnStock(db(), at10, "001002", "2", "2").ok);
        // Points are earned from now on, one a yuan, so the buyer can exchange some.
        exec(db(), "update xfjf set jfzt = ?", {true});
        buyer = mc::db::scalar(db(), "select memberno from membercurlist where truecard = '100001'").toString();
        const auto sold = sell(db(), "100001", "009001", 3, day10);
        ASSERT_TRUE(sold.ok) << sold.message.toStdString();
        juiceVoucher = sold.value.xfdh;
        const auto voided = sell(db(), "200002", "009001", 2, day10.addSecs(60), "现金");
        ASSERT_TRUE(voided.ok) << voided.message.toStdString();
        voidedVoucher = voided.value.xfdh;
        const auto undone = mc::sales::voidVoucher(db(), {voidedVoucher, 1, std::nullopt}, mctest::admin(day10.addSecs(120)));
        ASSERT_TRUE(undone.ok) << undone.message.toStdString();
        // The buyer spends two points on two bottles of water.
        exec(db(), "insert into dhsp(spno, spname, dhjf) values('001001', '矿泉水', 1)");
        mc::sales::ExchangeInput gift;
        gift.memberno = buyer;
        gift.mode = mc::sales::ExchangeMode::Goods;
        gift.lines = {{"001001", 2}};
        const auto exchanged = mc::sales::exchangePoints(db(), gift, mctest::admin(day10.addSecs(180)));
        ASSERT_TRUE(exchanged.ok) << exchanged.message.toStdString();
        exchange = exchanged.value.jfdhdh;
    }

    static GoodsMovementFilter december() { return {QDate(2026, 12, 1), QDate(2026, 12, 31)}; }

    ListedRows list(const GoodsMovementFilter& f)
    {
        const auto rows = goodsMovements(db(), f);
        EXPECT_TRUE(rows.ok) << rows.message.toStdString();
        return rows.value;
    }
    // "czsm spno xssl xsze xsml" of each row.
    static QStringList lines(const ListedRows& rows, const QStringList& columns)
    {
        QStringList out;
        for (const QSqlRecord& r : rows.rows) {
            QStringList line;
            for (const QString& c : columns) {
                const QVariant v = r.value(c);
                line << (r.isNull(c) ? QStringLiteral("-")
                         : v.metaType().id() == QMetaType::QString ? v.toString()
                                                                   : Money::fromDouble(v.toDouble()).text(2));
            }
            out << line.join(u' ');
        }
        return out;
    }
    static std::set<qint64> pids(const ListedRows& rows)
    {
        std::set<qint64> out;
        for (const QSqlRecord& r : rows.rows)
            out.insert(r.value("pid").toLongLong());
        return out;
    }

    QString buyer, juiceVoucher, voidedVoucher, exchange;
};

TEST_P(GoodsMovements, EachMovementWithItsAmountsAndProfit)
{
    GoodsMovementFilter f = december();
    f.spno = "009001";
    // Starting stock 20 at 6; a sale of 3 at 10 costing 6: 30 and a profit of 12; the voided sale
    // of 2 and its reversal. The quantities a movement does not move are stored as 0.
    EXPECT_EQ(lines(list(f), {"czsm", "jhsl", "jhze", "xssl", "xsze", "cbdj", "xsml", "xfdh"}),
              (QStringList{"初始 20.00 120.00 0.00 0.00 0.00 0.00 -", "销售 0.00 0.00 3.00 30.00 6.00 12.00 " + juiceVoucher,
                           "销售 0.00 0.00 2.00 20.00 6.00 8.00 " + voidedVoucher,
                           "销售作废 0.00 0.00 -2.00 -20.00 6.00 -8.00 " + voidedVoucher}));

    // Stock in and the return to the supplier carry their own quantity and amount.
    f.spno.clear();
    f.kinds = {"进货", "退货"};
    EXPECT_EQ(lines(list(f), {"czsm", "spno", "jhsl", "jhze", "thsl", "thze", "classname"}),
              (QStringList{"进货 001001 10.00 15.00 0.00 0.00 饮料", "退货 001002 0.00 0.00 2.00 4.00 饮料"}));
}

TEST_P(GoodsMovements, AVoidedSaleNetsToNothingAndTheSumsAreExact)
{
    GoodsMovementFilter f = december();
    f.spno = "009001";
    f.kinds = {"销售", "销售作废"};
    const ListedRows rows = list(f);
    EXPECT_EQ(rows.sum("xssl"), Money::fromDouble(3));
    EXPECT_EQ(rows.sum("xsze"), Money::fromDouble(30));
    EXPECT_EQ(rows.sum("xsml"), Money::fromDouble(12));
    // Over the voided voucher alone, every sum comes to nothing.
    Money xssl, xsze, xsml;
    for (const QSqlRecord& r : rows.rows)
        if (r.value("xfdh").toString() == voidedVoucher) {
            xssl += Money::fromDouble(r.value("xssl").toDouble());
            xsze += Money::fromDouble(r.value("xsze").toDouble());
            xsml += Money::fromDouble(r.value("xsml").toDouble());
        }
    EXPECT_TRUE(xssl.isZero() && xsze.isZero() && xsml.isZero());
}

TEST_P(GoodsMovements, ServiceGoodsHaveNoMovementsAndTheDemoSalesAreListed)
{
    const ListedRows rows = list(december());
    // The demo vouchers sold car washes (service goods) beside the tea: only the tea is listed.
    int tea = 0;
    for (const QSqlRecord& r : rows.rows) {
        EXPECT_FALSE(r.value("spno").toString().startsWith("002")) << r.value("spno").toString().toStdString();
        tea += r.value("spno").toString() == "001002" && r.value("czsm").toString() == "销售";
    }
    EXPECT_EQ(tea, mc::db::scalar(db(), "select count(*) from xfsp where spno = '001002'").toInt());
    GoodsMovementFilter washes = december();
    washes.spclass = "002";
    EXPECT_TRUE(list(washes).rows.isEmpty());
}

TEST_P(GoodsMovements, EveryWrittenKindIsReachedByItsOwnFilter)
{
    const ListedRows all = list(december());
    for (const QString& kind : goodsMovementKinds) {
        std::set<qint64> expected;
        for (const QSqlRecord& r : all.rows)
            if (r.value("czsm").toString() == kind)
                expected.insert(r.value("pid").toLongLong());
        GoodsMovementFilter f = december();
        f.kinds = {kind};
        EXPECT_EQ(pids(list(f)), expected) << kind.toStdString();
        // Nothing writes a return from a customer; every other kind is in this month's rows.
        EXPECT_EQ(expected.empty(), kind == "销售退货") << kind.toStdString();
    }
    // Every row is of a kind the filter offers.
    std::set<qint64> offered;
    for (const QString& kind : goodsMovementKinds) {
        GoodsMovementFilter f = december();
        f.kinds = {kind};
        const auto some = pids(list(f));
        offered.insert(some.begin(), some.end());
    }
    EXPECT_EQ(offered, pids(all));
}

TEST_P(GoodsMovements, AMemberConditionKeepsThatMembersSalesAndExchangesOnly)
{
    GoodsMovementFilter f = december();
    f.members = {{"memberno", "=", buyer}};
    std::set<qint64> expected;
    QSqlQuery q = exec(db(), "select k.pid from kccl k where k.xfdh in (select xfdh from memberxx where memberno = ?) "
                             "or k.xfdh in (select jfdhdh from jfdhmain where memberno = ?)",
                       {buyer, buyer});
    while (q.next())
        expected.insert(q.value(0).toLongLong());
    const ListedRows rows = list(f);
    EXPECT_EQ(pids(rows), expected);
    QStringList kinds;
    for (const QSqlRecord& r : rows.rows)
        if (!kinds.contains(r.value("czsm").toString()))
            kinds << r.value("czsm").toString();
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"积分兑换", "销售"}));

    // The member and kind conditions together; a condition the combined query cannot use is refused.
    f.kinds = {"积分兑换"};
    EXPECT_EQ(lines(list(f), {"czsm", "spno", "xssl", "xfdh"}), (QStringList{"积分兑换 001001 2.00 " + exchange}));
    f.members = {{"nosuchcolumn", "=", "1"}};
    EXPECT_FALSE(goodsMovements(db(), f).ok);
}

TEST_P(GoodsMovements, HostileValuesMatchOnlyWhatTheySay)
{
    exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl) values('001', 'A_1', '下划线', 1, 1, 1), "
               "('001', 'AB1', '字母', 1, 1, 1), ('001', 'A%1', '百分号', 1, 1, 1), ('001', ''' or 1=1 --', '引号', 1, 1, 1)");
    exec(db(), "insert into kccl(czsm, jthdate, dj, spno, spname, jhsl, curkc) values('初始', ?, 1, 'A_1', '下划线', 1, 1), "
               "('初始', ?, 1, 'AB1', '字母', 1, 1), ('初始', ?, 1, 'A%1', '百分号', 1, 1), ('初始', ?, 1, ''' or 1=1 --', '引号', 1, 1)",
         {day10, day10, day10, day10});
    const struct {
        const char* spno;
        const char* fdh;
        const char* kind;
        QStringList names;
    } cases[] = {
        {"A_1", "", "", {"下划线"}},
        {"A%1", "", "", {"百分号"}},
        {"A%", "", "", {}},
        {"' or 1=1 --", "", "", {"引号"}},
        {"AB1", "' or 1=1 --", "", {}},
        {"AB1", "", "' or 1=1 --", {}},
        {"AB1", "", "%", {}},
    };
    for (const auto& c : cases) {
        GoodsMovementFilter f = december();
        f.spno = QString::fromUtf8(c.spno);
        f.fdh = QString::fromUtf8(c.fdh);
        if (*c.kind)
            f.kinds = {QString::fromUtf8(c.kind)};
        EXPECT_EQ(lines(list(f), {"spname"}), c.names) << c.spno << " / " << c.fdh << " / " << c.kind;
    }
    // A member name condition takes % and _ literally too.
    GoodsMovementFilter f = december();
    for (const char* value : {"%", "_", "' or 1=1 --"}) {
        f.members = {{"membername", "like", QString::fromUtf8(value)}};
        EXPECT_TRUE(list(f).rows.isEmpty()) << value;
    }
}

TEST_P(GoodsMovements, DatesDefaultToTheMonthAndIncludeBothEnds)
{
    const auto leap = goodsMovementFilter({}, QDate(2024, 2, 10));
    ASSERT_TRUE(leap.ok);
    EXPECT_EQ(leap.value.from, QDate(2024, 2, 1));
    EXPECT_EQ(leap.value.to, QDate(2024, 2, 29));
    const auto january = goodsMovementFilter({}, QDate(2027, 1, 31));
    EXPECT_EQ(january.value.from, QDate(2027, 1, 1));
    EXPECT_EQ(january.value.to, QDate(2027, 1, 31));

    // A movement late on the last day and one early on the first both count.
    exec(db(), "insert into kccl(czsm, jthdate, dj, spno, spname, jhsl, curkc) values('进货', ?, 1, '099001', '散装糖', 0, 5), "
               "('进货', ?, 1, '099001', '散装糖', 0, 5)",
         {QDateTime(QDate(2027, 1, 31), QTime(23, 59, 59)), QDateTime(QDate(2027, 1, 1), QTime(0, 0))});
    const auto keys = goodsMovementFilter(
        QJsonDocument::fromJson(R"({"from": "2027-01-01", "to": "2027-01-31", "spno": "099001"})").object(), QDate());
    ASSERT_TRUE(keys.ok) << keys.message.toStdString();
    EXPECT_EQ(list(keys.value).rows.size(), 2);
}

TEST_P(GoodsMovements, TheCommandsKeysAreCheckedBeforeAnythingIsRead)
{
    const struct {
        const char* json;
        const char* problem;  // empty: read
    } cases[] = {
        {R"({"kinds": ["销售", "积分兑换"], "conditions": [{"column": "sex", "op": "=", "value": "男", "join": "or"}]})", ""},
        {R"({"kinds": "销售、积分兑换"})", ""},
        {R"({"spnoo": "1"})", "未知的键: spnoo"},
        {R"({"from": "2026-13-01"})", "from 应为日期 yyyy-MM-dd"},
        {R"({"kinds": "销售,兑换积分"})",
         "没有类别 兑换积分；可选的类别：初始、进货、退货、销售、销售退货、销售作废、积分兑换"},
        {R"({"kinds": [1]})", "kinds 应为文本或文本的数组"},
        {R"({"kinds": 1})", "kinds 应为文本或文本的数组"},
        {R"({"spno": 1})", "spno 应为文本"},
        {R"({"conditions": [{"column": "sex", "op": "="}]})",
         "conditions 的每一项应为 {\"column\", \"op\", \"value\", \"join\": \"and\" 或 \"or\"}"},
    };
    for (const auto& c : cases) {
        const auto f = goodsMovementFilter(QJsonDocument::fromJson(c.json).object(), QDate(2026, 12, 9));
        EXPECT_EQ(f.ok, !*c.problem) << c.json;
        EXPECT_EQ(f.message, QString::fromUtf8(c.problem)) << c.json;
    }
    const auto read = goodsMovementFilter(QJsonDocument::fromJson(cases[0].json).object(), QDate(2026, 12, 9));
    EXPECT_EQ(read.value.kinds, (QStringList{"销售", "积分兑换"}));
    EXPECT_EQ(goodsMovementFilter(QJsonDocument::fromJson(cases[1].json).object(), QDate()).value.kinds, read.value.kinds);
    ASSERT_EQ(read.value.members.size(), 1);
    EXPECT_EQ(read.value.members[0].join, mc::members::MemberCondition::Join::Or);
}

TEST_P(GoodsMovements, TotalsByGoodsAndByClassReadTheListsRows)
{
    GoodsMovementFilter f = december();
    f.spclass = "001";
    const auto byGoods = goodsTotals(db(), f, GoodsTotals::QuantityByGoods);
    ASSERT_TRUE(byGoods.ok);
    // Water: 100 to start, 10 in, 2 given away; tea: 50, 2 back to the supplier and the demo sales;
    // juice: 20, sold 3 (the voided 2 net to nothing).
    const QString teaSold = Money::fromDouble(mc::db::scalar(db(), "select sum(spnum) from xfsp where spno = '001002'").toDouble()).text(2);
    EXPECT_EQ(lines(byGoods.value, {"code", "name", "jhsl", "xssl", "thsl", "xsthsl"}),
              (QStringList{"001001 矿泉水 110.00 2.00 0.00 0.00", "001002 绿茶 50.00 " + teaSold + " 2.00 0.00",
                           "009001 果汁 20.00 3.00 0.00 0.00"}));

    f.spclass.clear();
    f.kinds = {"初始", "销售", "销售作废"};
    const auto amountByClass = goodsTotals(db(), f, GoodsTotals::AmountByClass);
    ASSERT_TRUE(amountByClass.ok);
    const QStringList classes = lines(amountByClass.value, {"code", "name", "jhsl"});
    // Candy's class is no class: its row has an empty name. Stock in is 100 × 1 + 50 × 2 + 20 × 6.
    EXPECT_EQ(classes, (QStringList{"001 饮料 320.00", "099  10.00"}));

    // The totals of any condition add up to the list's sums under the same condition.
    f.members = {{"memberno", "=", buyer}};
    f.kinds.clear();
    const ListedRows rows = list(f);
    for (const GoodsTotals g : {GoodsTotals::QuantityByGoods, GoodsTotals::AmountByGoods, GoodsTotals::QuantityByClass,
                                GoodsTotals::AmountByClass}) {
        const auto totals = goodsTotals(db(), f, g);
        ASSERT_TRUE(totals.ok);
        const bool amounts = g == GoodsTotals::AmountByGoods || g == GoodsTotals::AmountByClass;
        EXPECT_EQ(totals.value.sum("xssl"), rows.sum(amounts ? "xsze" : "xssl")) << int(g);
        EXPECT_EQ(totals.value.sum("jhsl"), rows.sum(amounts ? "jhze" : "jhsl")) << int(g);
    }
    EXPECT_EQ(goodsTotalsNamed("class-amount"), GoodsTotals::AmountByClass);
    EXPECT_EQ(goodsTotalsNamed("按商品统计数量"), GoodsTotals::QuantityByGoods);
    EXPECT_FALSE(goodsTotalsNamed("by-staff"));
}

MC_ENGINES(GoodsMovements);

}  // namespace
