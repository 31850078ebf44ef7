// Count-card consumption against real databases on both engines: the total and the item's uses,
// the voucher and its line, each refusal with nothing changed, used-up allowances, a failed last
// write and two workstations taking the last use at once.

#include "books_check.h"
#include "count_checkout.h"
#include "database.h"
#include "run_together.h"
#include "scratch_database.h"
#include "settings_cache.h"

#include <QMutex>

#include <atomic>

using mc::db::exec;
using mc::db::scalar;
using namespace mc::sales;
using mctest::EngineTest;

namespace {

// Everything a count consumption may write.
QStringList snapshot(const QSqlDatabase& db)
{
    QStringList out;
    for (const char* sql : {"select count(*) from memberxx", "select count(*) from xfsp",
                            "select count(*) from ysydjno", "select sum(curcs) from membercurlist",
                            "select sum(xfcs) from memberfj"})
        out << scalar(db, QString::fromLatin1(sql)).toString();
    return out;
}

class CountCheckout : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        mc::settings = mc::SettingsCache{};
        session = {"00000001", "收银员", "管理员", {}, {}, QDateTime(QDate(2026, 12, 11), QTime(10, 0))};
        const QString classSql = "insert into cardclass(cardno, cardname, classname, cardcs) values(?, ?, ?, ?)";
        exec(db(), classSql, {"0003", "十次卡", "计次卡", 10});
        exec(db(), classSql, {"0004", "不限次卡", "计次卡", 0});
        exec(db(), classSql, {"0001", "金卡", "储值卡", 0});
        exec(db(), "insert into spclass(classno, classname, isfwxsp) values('001', '饮料', ?), ('002', '洗车', ?)",
             {false, true});
        exec(db(), "insert into xssp(spclass, spno, spname, xsjg, kcsl) values('002', 'S1', '洗车', 20, 0), "
                   "('002', 'S2', '打蜡', 50, 0), ('001', 'A1', '可乐', 5, 0)");
        exec(db(), "insert into gsyg(ygid, ygname, dep_id) values('01', '李四', '02')");
        member("K1", "0003", 10);
        member("K0", "0004", 0);
        member("V1", "0001", 0);
    }
    void TearDown() override
    {
        if (scratch) {
            const mc::books::BooksReport books = mc::books::checkBooks(db());
            EXPECT_TRUE(books.balanced()) << books.broken.join(u'\n').toStdString();
        }
        mc::settings = mc::SettingsCache{};
    }
    // A member as registration leaves it: its uses and their journal row.
    void member(const QString& no, const QString& cardno, int curcs)
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        exec(db(),
             "insert into membercurlist(memberno, truecard, membername, cardno, cardstatus, khdate, dqdate, "
             "lastnfdate, curmoney, curcs, xfjf, syyhje) values(?, ?, ?, ?, '正常', ?, ?, ?, 0, ?, 0, 0)",
             {no, "C" + no, "会员" + no, cardno, start, start.addYears(1), start, curcs});
        exec(db(),
             "insert into memberxx(memberid, memberno, zmfs, ckje, issk, iszf) "
             "select pid, memberno, ?, ?, ?, ? from membercurlist where memberno = ?",
             {cardno == "0001" ? "开户" : "计次开户", curcs, true, false, no});
    }
    // A per-item allowance; `days` from the session's day to its end, or none for no end.
    void allowance(const QString& no, const QString& xmno, int cscs, int xfcs, std::optional<int> days = std::nullopt)
    {
        const QDateTime bdate(QDate(2026, 1, 1), QTime(0, 0));
        const QDateTime dqdate = days ? session.now.addDays(*days) : bdate;
        exec(db(), "insert into memberfj(memberno, xmno, cscs, xfcs, bdate, dqdate) values(?, ?, ?, ?, ?, ?)",
             {no, xmno, cscs, xfcs, bdate, dqdate});
    }
    static CountCheckoutInput use(const QString& memberno, const QString& xmno, int count = 1)
    {
        CountCheckoutInput in;
        in.memberno = memberno;
        in.xmno = xmno;
        in.count = count;
        return in;
    }
    mc::Result<CountCheckoutDone> run(const CountCheckoutInput& in) { return countCheckout(db(), in, session); }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return scalar(db(), sql, params); }
    int curcs(const QString& no) { return value("select curcs from membercurlist where memberno = ?", {no}).toInt(); }

    mc::Session session;
};

}  // namespace

TEST_P(CountCheckout, TakesTheTotalAndTheItemAndStoresOneVoucherWithOneLine)
{
    allowance("K1", "S1", 5, 5, 30);
    CountCheckoutInput in = use("K1", "S1", 2);
    in.ygid = "01";
    in.fwclass = "美容";
    const auto done = run(in);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(done.message, "消费完成");
    EXPECT_EQ(done.value.curcs, 8);
    EXPECT_EQ(done.value.itemLeft, 3);
    EXPECT_EQ(curcs("K1"), 8);
    EXPECT_EQ(value("select xfcs from memberfj").toInt(), 3);

    QSqlQuery v = exec(db(), "select xfdh, zmfs, xfje, curye, jlbz, actor, ygname, dep_id, issk, iszf from memberxx "
                             "where zmfs = '计次消费'");
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toString(), "xfd261211001");
    EXPECT_EQ(v.value(2).toInt(), 2);  // the uses on the voucher …
    EXPECT_EQ(v.value(3).toInt(), 8);
    EXPECT_EQ(v.value(4).toString(), "洗车");
    EXPECT_EQ(v.value(5).toString(), "收银员");
    EXPECT_EQ(v.value(6).toString(), "李四");
    EXPECT_EQ(v.value(7).toString(), "02");
    EXPECT_TRUE(v.value(8).toBool());
    EXPECT_FALSE(v.value(9).toBool());
    QSqlQuery l = exec(db(), "select xfno, spno, spname, spnum, fwclass, ygid, spzj from xfsp");
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toString(), "xfd261211001");
    EXPECT_EQ(l.value(1).toString(), "S1");
    EXPECT_EQ(l.value(3).toInt(), 1);  // … and one on the line
    EXPECT_EQ(l.value(4).toString(), "美容");
    EXPECT_EQ(l.value(5).toString(), "01");
    EXPECT_DOUBLE_EQ(l.value(6).toDouble(), 0);  // no money on a count line
    EXPECT_FALSE(l.next());

    const QStringList receipt = countReceiptBody(done.value, session);
    EXPECT_EQ(receipt, (QStringList{"会员编号:K1", "会员姓名会员K1", "类别:计次消费", "卡类型:十次卡", "消费次数:2",
                                    "消费项目:洗车", "剩余次数:8", "操作员:收银员", "时间:2026-12-11 10:00"}));
}

TEST_P(CountCheckout, ConsumesUntilTheUsesRunOut)
{
    allowance("K1", "S1", 3, 3);
    for (int left : {2, 1, 0}) {
        const auto done = run(use("K1", "S1"));
        ASSERT_TRUE(done.ok) << done.message.toStdString();
        EXPECT_EQ(done.value.itemLeft, left);
    }
    // The item is used up, and with it every allowance the card has: the list offers nothing
    // rather than every service.
    const auto setup = countSetup(db(), {}, "K1", session.now.date());
    ASSERT_TRUE(setup.ok);
    EXPECT_TRUE(setup.value.itemsUsedUp);
    EXPECT_TRUE(setup.value.offered.isEmpty());
    const QStringList before = snapshot(db());
    EXPECT_EQ(run(use("K1", "S2")).message, "该卡的分项次数已经用完或已过期，不能消费");
    EXPECT_EQ(run(use("K1", "S1")).message, "该卡的分项次数已经用完或已过期，不能消费");
    EXPECT_EQ(snapshot(db()), before);
    EXPECT_EQ(curcs("K1"), 7);
}

TEST_P(CountCheckout, WhatIsOfferedFollowsTheAllowances)
{
    allowance("K1", "S2", 0, 0);          // no limit: always valid, never changed
    allowance("K1", "S1", 4, 4, -1);      // ended yesterday
    auto setup = countSetup(db(), "CK1", {}, session.now.date());
    ASSERT_TRUE(setup.ok) << setup.message.toStdString();
    EXPECT_EQ(setup.value.offered, (QList<QPair<QString, QString>>{{"S2", "打蜡"}}));
    EXPECT_EQ(setup.value.cardcs, 10);
    EXPECT_EQ(run(use("K1", "S1")).message, "该卡不能用来消费该商品");
    ASSERT_TRUE(run(use("K1", "S2", 4)).ok);
    EXPECT_EQ(value("select xfcs from memberfj where xmno = 'S2'").toInt(), 0);
    EXPECT_EQ(curcs("K1"), 6);

    // Without allowances every service goods is offered, and only those.
    setup = countSetup(db(), {}, "K0", session.now.date());
    ASSERT_TRUE(setup.ok);
    EXPECT_EQ(setup.value.offered, (QList<QPair<QString, QString>>{{"S1", "洗车"}, {"S2", "打蜡"}}));
    EXPECT_EQ(run(use("K0", "A1")).message, "该卡不能用来消费该商品");
    EXPECT_EQ(countSetup(db(), {}, "V1", session.now.date()).message, "该卡不是计次卡，请使用会员消费");
}

TEST_P(CountCheckout, WithoutATotalLimitAnyCountGoesAndTheTotalStaysNone)
{
    const auto done = run(use("K0", "S1", 25));
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(done.value.curcs, 0);
    EXPECT_EQ(curcs("K0"), 0);
    EXPECT_FALSE(done.value.itemLeft);
    EXPECT_EQ(value("select xfje from memberxx where zmfs = '计次消费'").toInt(), 25);
}

TEST_P(CountCheckout, EveryRefusalHasItsMessageAndChangesNothing)
{
    allowance("K1", "S1", 10, 2, 5);
    struct Case {
        const char* name;
        std::function<void(CountCheckoutInput&)> change;
        std::function<void()> settings;
        QString message;
    };
    const QList<Case> cases = {
        {"count zero", [](CountCheckoutInput& in) { in.count = 0; }, {}, "消费次数录入不正确"},
        {"count negative", [](CountCheckoutInput& in) { in.count = -3; }, {}, "消费次数录入不正确"},
        {"no item", [](CountCheckoutInput& in) { in.xmno.clear(); }, {}, "消费项目必须选择"},
        {"unknown member", [](CountCheckoutInput& in) { in.memberno = "X9"; }, {}, "无法找到该卡号"},
        {"not a count card", [](CountCheckoutInput& in) { in.memberno = "V1"; }, {}, "该卡不是计次卡，请使用会员消费"},
        {"total short", [](CountCheckoutInput& in) { in.count = 11; }, {}, "剩余总次数不足够用来消费"},
        {"staff required", [](CountCheckoutInput&) {}, [] { mc::settings.xfsuseyg = true; }, "必须选择服务员"},
        {"unknown staff", [](CountCheckoutInput& in) { in.ygid = "99"; }, {}, "找不到员工99"},
        {"service type required", [](CountCheckoutInput&) {}, [] { mc::settings.xfbxxzclass = true; }, "必须选择服务类型"},
        {"not among the items", [](CountCheckoutInput& in) { in.xmno = "S2"; }, {}, "该卡不能用来消费该商品"},
        {"item short", [](CountCheckoutInput& in) { in.count = 3; }, {}, "该商品的分项次数不足，不能消费"},
    };
    const QStringList before = snapshot(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mc::settings = mc::SettingsCache{};
        if (c.settings)
            c.settings();
        CountCheckoutInput in = use("K1", "S1");
        c.change(in);
        EXPECT_EQ(run(in).message, c.message);
        EXPECT_EQ(snapshot(db()), before);
    }
    // A lost card is refused as the checkout refuses it.
    exec(db(), "update membercurlist set cardstatus = '挂失' where memberno = 'K1'");
    EXPECT_EQ(run(use("K1", "S1")).message, "该卡已经被挂失，无法消费");
}

TEST_P(CountCheckout, AFailedLastWriteLeavesEveryTableAsItWas)
{
    allowance("K1", "S1", 5, 5);
    const QStringList before = snapshot(db());
    exec(db(), "alter table xfsp rename to xfsp_gone");
    const auto refused = run(use("K1", "S1", 2));
    exec(db(), "alter table xfsp_gone rename to xfsp");
    EXPECT_TRUE(refused.message.startsWith("出现错误，无法保存\n")) << refused.message.toStdString();
    EXPECT_EQ(snapshot(db()), before);
}

TEST_P(CountCheckout, TwoWorkstationsCannotBothTakeTheLastUse)
{
    allowance("K1", "S1", 5, 1);
    std::atomic<int> done{0};
    QStringList messages;
    QMutex mutex;
    mctest::runTogether([&](int i) {
        const QString name = QStringLiteral("station%1").arg(i);
        {
            const QSqlDatabase own = scratch->connect(name);
            const auto r = countCheckout(own, use("K1", "S1"), session);
            done += r.ok;
            if (!r.ok) {
                QMutexLocker lock(&mutex);
                messages << r.message;
            }
        }
        mc::db::closeConnection(name);
    });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(value("select xfcs from memberfj").toInt(), 0);
    EXPECT_EQ(curcs("K1"), 9);
    EXPECT_EQ(value("select count(*) from memberxx where zmfs = '计次消费'").toInt(), 1);
    ASSERT_EQ(messages.size(), 1);
    // Whichever came second found the item used up (or, on the server, its last use taken).
    EXPECT_TRUE(messages.first() == "该卡的分项次数已经用完或已过期，不能消费" ||
                messages.first() == "该商品的分项次数不足，不能消费")
        << messages.first().toStdString();
}

MC_ENGINES(CountCheckout);
