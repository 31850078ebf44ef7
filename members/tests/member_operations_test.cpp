// Top-up, withdrawal, renewal, card change and cancellation against real databases on both
// engines: the main paths, every refusal with nothing changed, the points, the IC card written
// last, a failure at the last write undoing everything, and the books balancing after each test.

#include "books_check.h"
#include "cancellation.h"
#include "card_change.h"
#include "card_renewal.h"
#include "database.h"
#include "registration.h"
#include "scratch_database.h"
#include "stored_value.h"

#include <QSqlRecord>

using mc::Money;
using mc::db::exec;
using mc::db::scalar;
using namespace mc::members;
using mctest::EngineTest;

namespace {

// A fixture, run once for each engine, that calls the top-up, withdrawal, renewal, card change and
// cancellation functions directly with a session. SetUp seeds two accounts, seven card classes
// with their counted items in cardfj, and five members registered at registeredAt, then moves
// session.now months later so the operations happen on a fixed later day. Refusal tests snapshot
// every written table with tables() before and after their cases. Failure tests break the last
// write with a unique index or a dropped table and compare the tables or key figures. TearDown
// runs checkBooks after every test, so every path must leave the books balanced.
const QDateTime registeredAt(QDate(2026, 1, 10), QTime(9, 0));
const QDateTime now(QDate(2026, 6, 15), QTime(10, 30));

Money yuan(const char* text)
{
    // The result is dereferenced without a check, so only well-formed amounts are passed.
    return *Money::parse(QString::fromLatin1(text));
}

class MemberOperations : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        session = {"0001", "王收银", "管理员", {}, {}, registeredAt};
        exec(db(), "insert into gszh(zhname, curye) values('现金', 0), ('银行', 0)");
        // The yxxgscje flags are bound in row order, so only class 0002 allows a typed credit.
        // 0001 has multiplier 1.2, deposit 20, fee 100 and change fee 10; 0003 has 1.001; 0005 and
        // 0006 carry 10 and 20 uses; 0007 has no uses and a six-month validity.
        exec(db(),
             "insert into cardclass(cardno, cardname, classname, cardmoney, cardyajin, czqs, cardyf, cardts, cardcs, "
             "membernf, hkje, yxxgscje) values"
             "('0001', '金卡', '储值卡', 0, 20, 1.2, 12, 0, 0, 100, 10, ?), "
             "('0002', '银卡', '储值卡', 0, 0, 1, 12, 0, 0, 80, 5, ?), "
             "('0003', '无限卡', '储值卡', 0, 0, 1.001, 0, 0, 0, 0, 0, ?), "
             "('0004', '折扣卡', '折扣卡', 0, 0, 1, 0, 0, 0, 0, 0, ?), "
             "('0005', '十次卡', '计次卡', 300, 0, 1, 12, 0, 10, 0, 0, ?), "
             "('0006', '二十次卡', '计次卡', 500, 0, 1, 0, 0, 20, 0, 0, ?), "
             "('0007', '项目卡', '计次卡', 200, 0, 1, 6, 0, 0, 0, 0, ?)",
             {false, true, false, false, false, false, false});
        // Each count class has one counted item row; a member of 0005 gets its row in memberfj at
        // registration, as the cancellation test counts.
        exec(db(), "insert into cardfj(cardno, xmno, xfcs) values('0005', 'W1', 5), ('0006', 'W2', 8), ('0007', 'W3', 2)");
        gold = reg("000123", "88001", "0001", "100");  // 120 on the card
        // Silver's ten-digit card number is the one the card change cases reuse once silver is
        // cancelled.
        silver = reg("000200", "8800000002", "0002", "50");
        endless = reg("000300", "88003", "0003", "10");
        discount = reg("000400", "88004", "0004", {});
        tenUses = reg("000500", "88005", "0005", {});
        // Set after registering, so registrations carry registeredAt and operations carry now.
        session.now = now;
    }
    void TearDown() override
    {
        // The books check runs only when a scratch database exists.
        if (scratch) {
            const mc::books::BooksReport books = mc::books::checkBooks(db());
            EXPECT_TRUE(books.balanced()) << books.broken.join(u'\n').toStdString();
        }
    }
    int reg(const QString& memberno, const QString& card, const QString& cardno, const QString& deposit)
    {
        RegistrationInput in;
        in.memberno = memberno;
        in.truecard = card;
        in.membername = "会员" + memberno;
        in.cardno = cardno;
        in.khjkfs = "现金";
        in.deposit = deposit;
        const auto r = registerMember(db(), session, {0, 2}, in);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.value.pid;
    }
    QVariant member(int pid, const QString& column)
    {
        return scalar(db(), "select " + column + " from membercurlist where pid = ?", {pid});
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return scalar(db(), sql, params); }
    // Every row of every table these operations write, as text.
    QStringList tables()
    {
        QStringList rows;
        for (const char* table : {"membercurlist", "memberxx", "memberjf", "memberfj", "memberxk", "memberhk", "gszh",
                                  "actormoney", "czrz"}) {
            QSqlQuery q = exec(db(), QStringLiteral("select * from %1 order by pid").arg(table));
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < q.record().count(); ++c)
                    cells << q.value(c).toString();
                rows << QString::fromUtf8(table) + ": " + cells.join('|');
            }
        }
        return rows;
    }
    void depositPoints(double mxfje, double ksjfje)
    {
        // A deposit points rule: mxfje is the amount per point, and ksjfje is the consumption
        // total a member's xfze must be above before any points are given.
        exec(db(), "insert into xfjf(jfzt, jffs, mxfje, ksjfje, usenfjf, nfjf) values(?, '存款时积分', ?, ?, ?, 10)",
             {true, mxfje, ksjfje, true});
    }
    TopUpInput topUpOf(int pid, const QString& paid)
    {
        TopUpInput in;
        in.pid = pid;
        in.paid = paid;
        in.jkfs = "银行";
        return in;
    }
    RenewalInput renewalOf(int pid, const QString& xklx = {})
    {
        RenewalInput in;
        in.pid = pid;
        in.xklx = xklx;
        in.jkzh = "现金";
        return in;
    }

    mc::Session session;
    int gold = 0, silver = 0, endless = 0, discount = 0, tenUses = 0;
};

// ---- top-up --------------------------------------------------------------------------------

TEST_P(MemberOperations, TopUpCreditsThePaidAmountTimesTheMultiplier)
{
    const auto r = topUp(db(), session, topUpOf(gold, "100"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "存款完成");
    // 100 paid × 1.2 gives 120 credited, and the 120 already on the card makes the new 240.
    EXPECT_EQ(r.value.credited, yuan("120"));
    EXPECT_EQ(r.value.curmoney, yuan("240"));
    EXPECT_DOUBLE_EQ(member(gold, "curmoney").toDouble(), 240);
    EXPECT_EQ(mc::db::toDateTime(member(gold, "xgdate")), now);
    EXPECT_DOUBLE_EQ(value("select curye from gszh where zhname = '银行'").toDouble(), 100);

    QSqlQuery j = exec(db(), "select jkfs, ckje, curye, sjjkje, sjkye, knye, xfje, issk, actor from memberxx "
                             "where zmfs = '存款'");
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), "银行");
    EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 120);
    EXPECT_DOUBLE_EQ(j.value(2).toDouble(), 240);
    EXPECT_DOUBLE_EQ(j.value(3).toDouble(), 100);
    EXPECT_DOUBLE_EQ(j.value(4).toDouble(), 120);
    // knye is 0 here because no card was read; the card test below finds the read balance in it.
    EXPECT_DOUBLE_EQ(j.value(5).toDouble(), 0);
    EXPECT_DOUBLE_EQ(j.value(6).toDouble(), 0);
    EXPECT_TRUE(j.value(7).toBool());
    EXPECT_EQ(j.value(8).toString(), "王收银");

    // The ledger row records the 100 actually received under the operator's code.
    QSqlQuery l = exec(db(), "select sfkxm, skje, ysje, crje, zhye, actorid from actormoney where sfkxm = '会员存款'");
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 100);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 100);
    EXPECT_EQ(l.value(3).toInt(), 120);
    EXPECT_DOUBLE_EQ(l.value(4).toDouble(), 100);
    EXPECT_EQ(l.value(5).toString(), "0001");
    EXPECT_EQ(value("select count(*) from czrz where cznr = ?", {"000123会员000123存款"}).toInt(), 1);

    // The ticket template gets the rows this save wrote, by pid.
    QSqlQuery row = journalTicketRow(db(), r.value.journalPid);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value("zmfs").toString(), "存款");
    EXPECT_EQ(row.value("cardname").toString(), "金卡");
    row = memberTicketRow(db(), r.value.pid);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value("memberno").toString(), "000123");
    EXPECT_EQ(topUpTicket(r.value, "王收银"),
              QStringList({"会员编号:000123", "会员姓名会员000123", "类别:储值卡储值", "卡类型:金卡", "卡大类:储值卡",
                           "卡内实存:120.00", "实交存款:100.00", "实收金额:100.00", "交款方式:银行", "操作员:王收银",
                           "储值日期:2026-06-15", "储值时间:10:30:00"}));
}

TEST_P(MemberOperations, TopUpPointsStartAboveTheConsumptionThreshold)
{
    depositPoints(10, 50);
    // No consumption yet: 0 is not above 50, so no points (registration would have given them).
    auto r = topUp(db(), session, topUpOf(silver, "55"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value.bcxfjf, 0);
    EXPECT_EQ(value("select count(*) from memberjf where jffs = '存款积分'").toInt(), 0);

    exec(db(), "update membercurlist set xfze = 50.01 where pid = ?", {silver});
    r = topUp(db(), session, topUpOf(silver, "55"));  // 5.5 points: the even 6
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value.bcxfjf, 6);
    // The member's point total rises by the 6 just given, starting from none.
    EXPECT_EQ(r.value.xfjf, 6);
    EXPECT_EQ(value("select hdjf from memberjf where jffs = '存款积分'").toInt(), 6);
    EXPECT_EQ(value("select curjf from memberjf where jffs = '存款积分'").toInt(), 6);
    EXPECT_EQ(topUpTicket(r.value, "王收银").filter("储值积分").value(0), "储值积分:6");
}

TEST_P(MemberOperations, TopUpTakesATypedCreditOnlyWhereTheClassAllowsIt)
{
    TopUpInput in = topUpOf(silver, "100");
    // Silver's class allows a typed credit: its 50 on the card plus the typed 110 make 160. Gold's
    // class refuses the same input.
    in.credited = "110";
    const auto r = topUp(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value.curmoney, yuan("160"));
    in.pid = gold;
    EXPECT_EQ(topUp(db(), session, in).message, "该卡类型不允许修改卡内实际充值");
}

TEST_P(MemberOperations, StoredValueRefusalsChangeNothing)
{
    const QStringList before = tables();
    struct Case {
        const char* expected;
        std::function<void(TopUpInput&)> change;
    };
    // Each case changes one field of a valid top-up for gold, and every one must be refused before
    // anything is written. The writer always returns false, so the last case fails only at the
    // card write.
    const Case cases[] = {
        {"存款总金额录入错误", [](TopUpInput& in) { in.paid = "1o0"; }},
        {"存款总金额录入错误", [](TopUpInput& in) { in.paid = "-5"; }},
        {"卡内实际充值录入错误", [](TopUpInput& in) { in.credited = ""; }},
        {"必须选择缴款帐户", [](TopUpInput& in) { in.jkfs = " "; }},
        {"缴款帐户不存在", [](TopUpInput& in) { in.jkfs = "支付宝"; }},
        {"该卡不是储值卡，无法储值", [this](TopUpInput& in) { in.pid = discount; }},
        {"无法找到该会员", [](TopUpInput& in) { in.pid = 999; }},
        {"没有读到该会员的卡内余额", [](TopUpInput& in) { in.cardMode = 2; }},
        {"会员卡内余额错误", [](TopUpInput& in) { in.cardMode = 2; in.card = CardOnReader{"88001", "x"}; }},
        {"该卡不是现在要充值的会员的卡号", [](TopUpInput& in) { in.cardMode = 2; in.card = CardOnReader{"88002", "120.00"}; }},
        {"未完成写卡，无法保存", [](TopUpInput& in) { in.cardMode = 2; in.card = CardOnReader{"88001", "120.00"}; }},
    };
    for (const Case& c : cases) {
        TopUpInput in = topUpOf(gold, "100");
        c.change(in);
        const auto r = topUp(db(), session, in, [](const mc::devices::IcCardData&) { return false; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.expected);
    }
    struct WithdrawalCase {
        const char* expected;
        std::function<void(WithdrawalInput&)> change;
    };
    const WithdrawalCase withdrawals[] = {
        {"取款总金额录入错误", [](WithdrawalInput& in) { in.amount = "abc"; }},
        {"该卡的存款比例不是1：1，不能取款", [this](WithdrawalInput& in) { in.pid = gold; }},
        {"当前余额小于取款金额，无法取款", [](WithdrawalInput& in) { in.amount = "50.01"; }},
        {"该卡不是储值卡，无法取款", [this](WithdrawalInput& in) { in.pid = tenUses; }},
        {"没有读到该会员的卡内余额", [](WithdrawalInput& in) { in.cardMode = 2; }},
        {"该卡不是现在要取款的会员的卡号", [](WithdrawalInput& in) { in.cardMode = 2; in.card = CardOnReader{"88001", "50"}; }},
        {"未完成写卡，无法保存", [](WithdrawalInput& in) { in.cardMode = 2; in.card = CardOnReader{"8800000002", "50"}; }},
    };
    for (const WithdrawalCase& c : withdrawals) {
        WithdrawalInput in;
        in.pid = silver;
        in.amount = "10";
        c.change(in);
        const auto r = withdraw(db(), session, in, [](const mc::devices::IcCardData&) { return false; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.expected);
    }
    // A member with a password needs it; a cancelled member is refused.
    exec(db(), "update membercurlist set memberpwd = 'x' where pid = ?", {silver});
    EXPECT_EQ(topUp(db(), session, topUpOf(silver, "1")).message, "密码录入错误");
    exec(db(), "update membercurlist set cardstatus = '注销' where pid = ?", {silver});
    EXPECT_EQ(topUp(db(), session, topUpOf(silver, "1")).message, "该会员已经注销!");
    exec(db(), "update membercurlist set cardstatus = '正常', memberpwd = null where pid = ?", {silver});
    EXPECT_EQ(tables(), before) << "a refusal changed something";
}

TEST_P(MemberOperations, IcCardGetsTheExactNewBalanceLast)
{
    TopUpInput in = topUpOf(gold, "10.55");
    in.cardMode = 2;
    in.card = CardOnReader{"88001", "120.00"};
    std::optional<mc::devices::IcCardData> written;
    // The journal rows are counted from inside the writer, which proves the journal row already
    // exists when the card is written.
    int rowsWhenWritten = 0;
    const auto r = topUp(db(), session, in, [&](const mc::devices::IcCardData& d) {
        written = d;
        rowsWhenWritten = value("select count(*) from memberxx where zmfs = '存款'").toInt();
        return true;
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_TRUE(written);
    EXPECT_EQ(rowsWhenWritten, 1);
    EXPECT_EQ(written->cardNumber, "88001");
    EXPECT_DOUBLE_EQ(written->value, 132.66);  // 120 + 10.55 × 1.2, not rounded to whole yuan
    EXPECT_FALSE(written->newCard);
    // The journal's knye keeps the 120 read from the card, not the new balance.
    EXPECT_DOUBLE_EQ(value("select knye from memberxx where zmfs = '存款'").toDouble(), 120);
}

// ---- withdrawal ----------------------------------------------------------------------------

TEST_P(MemberOperations, WithdrawalPaysOutOfCashAndTakesPointsHalfToEven)
{
    depositPoints(10, 0);
    // With a threshold of 0, any consumption total above it earns points; 1 is enough.
    exec(db(), "update membercurlist set xfze = 1 where pid = ?", {silver});
    WithdrawalInput in;
    in.pid = silver;
    in.amount = "45";  // 4.5 points: the even 4
    auto r = withdraw(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "取款完成");
    // 50 on the card less 45 leaves 5, and the 4 points are taken off.
    EXPECT_EQ(r.value.curmoney, yuan("5"));
    EXPECT_EQ(r.value.bcxfjf, -4);
    EXPECT_EQ(withdrawalTicket(r.value, "王收银"),
              QStringList({"会员编号:000200", "会员姓名会员000200", "类别:储值卡取款", "卡类型:银卡", "卡大类:储值卡",
                           "卡内取款:45.00", "扣积分:4", "操作员:王收银", "取款日期:2026-06-15",
                           "取款时间:10:30:00"}));
    QSqlQuery j = exec(db(), "select xfje, curye, sjjkje, sjkye, ckje, jkfs from memberxx where zmfs = '会员取款'");
    ASSERT_TRUE(j.next());
    EXPECT_DOUBLE_EQ(j.value(0).toDouble(), 45);
    EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 5);
    // sjjkje is negative because money is paid out, and ckje stays 0.
    EXPECT_DOUBLE_EQ(j.value(2).toDouble(), -45);
    EXPECT_DOUBLE_EQ(j.value(3).toDouble(), 5);
    EXPECT_DOUBLE_EQ(j.value(4).toDouble(), 0);
    QSqlQuery p = exec(db(), "select jffs, hdjf, kcjf, curjf from memberjf");
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), "取款减积分");
    EXPECT_EQ(p.value(2).toInt(), 4);
    EXPECT_EQ(p.value(3).toInt(), -4);
    QSqlQuery l = exec(db(), "select zhname, zcje, skje, zhye from actormoney where sfkxm = '会员取款'");
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toString(), "现金");
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 45);
    // The ledger's account balance matches the cash account after the payout.
    EXPECT_DOUBLE_EQ(l.value(3).toDouble(), value("select curye from gszh where zhname = '现金'").toDouble());

    // Exactly the balance is allowed and leaves 0; 55 at 10 a point would take round(5.5) = 6.
    in.amount = "5";
    r = withdraw(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_DOUBLE_EQ(member(silver, "curmoney").toDouble(), 0);
}

TEST_P(MemberOperations, WithdrawalNeedsAMultiplierThatShowsAsOne)
{
    depositPoints(10, 0);
    exec(db(), "update membercurlist set xfze = 1 where pid = ?", {endless});
    // 1.001 shows as 1, so the card may withdraw even though the factor is not exactly 1.
    exec(db(), "update cardclass set czqs = 1.001 where cardno = '0003'");
    ASSERT_TRUE(topUp(db(), session, topUpOf(endless, "45")).ok);  // 10.01 + 45.05 = 55.06
    WithdrawalInput in;
    in.pid = endless;
    in.amount = "55";  // 5.5 points: the even 6
    const auto r = withdraw(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(value("select kcjf from memberjf where jffs = '取款减积分'").toInt(), 6);
    in.pid = gold;  // 1.2
    EXPECT_EQ(withdraw(db(), session, in).message, "该卡的存款比例不是1：1，不能取款");
}

TEST_P(MemberOperations, FailureAtTheLastWriteOfTopUpOrWithdrawalLeavesEveryTableAsItWas)
{
    depositPoints(10, 0);
    exec(db(), "update membercurlist set xfze = 1");
    // One journal row per member: the journal row is the last statement that can fail.
    exec(db(), "create unique index memberxx_one_row on memberxx(memberid)");
    const QStringList before = tables();
    const auto top = topUp(db(), session, topUpOf(gold, "100"));
    // The failure message starts with this fixed prefix, and the database error follows after the
    // line break.
    EXPECT_TRUE(top.message.startsWith("出现错误，无法保存\n")) << top.message.toStdString();
    WithdrawalInput in;
    in.pid = silver;
    in.amount = "20";
    const auto out = withdraw(db(), session, in);
    EXPECT_TRUE(out.message.startsWith("出现错误，无法保存\n")) << out.message.toStdString();
    EXPECT_EQ(tables(), before);
}

// ---- renewal -------------------------------------------------------------------------------

TEST_P(MemberOperations, RenewalStartsTodayForAnExpiredCardElseTheDayAfterItsExpiry)
{
    // A consumption points rule with one point per yuan and no threshold; xfze is set to 1 for
    // every member so each is above it.
    exec(db(), "insert into xfjf(jfzt, jffs, mxfje, ksjfje, usenfjf, nfjf) values(?, '消费时积分', 1, 0, ?, 30)",
         {true, true});
    exec(db(), "update membercurlist set xfze = 1");
    // Ran out last month: a year from today.
    exec(db(), "update membercurlist set dqdate = ? where pid = ?", {QDateTime(QDate(2026, 5, 20), QTime(9, 0)), gold});
    RenewalInput in = renewalOf(gold);
    // Fee 100 less the 10 discount gives 90 to pay.
    in.yhje = yuan("10");
    auto r = renewCard(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "续卡完成");
    EXPECT_EQ(r.value.dqdate.date(), QDate(2027, 6, 15));
    EXPECT_EQ(r.value.ssje, yuan("90"));
    EXPECT_EQ(r.value.points, 3);
    EXPECT_EQ(mc::db::toDateTime(member(gold, "lastnfdate")), now);
    QSqlQuery xk = exec(db(), "select yklx, xklx, xkmonth, nf, kf, yhje, ssje, jkzh, actor, xkhdqdate from memberxk");
    ASSERT_TRUE(xk.next());
    EXPECT_EQ(xk.value(0).toString(), "0001");
    EXPECT_EQ(xk.value(2).toInt(), 12);
    EXPECT_DOUBLE_EQ(xk.value(3).toDouble(), 100);
    EXPECT_DOUBLE_EQ(xk.value(6).toDouble(), 90);
    EXPECT_EQ(mc::db::toDateTime(xk.value(9)).date(), QDate(2027, 6, 15));
    EXPECT_EQ(value("select sfkxm from actormoney where skje = 90").toString(), "会员年费");
    EXPECT_EQ(value("select hdjf from memberjf where jffs = '续卡积分'").toInt(), 3);
    EXPECT_EQ(renewalTicket(r.value, "王收银"),
              QStringList({"会员编号:000123", "会员姓名会员000123", "类别:会员续卡", "卡大类:储值卡", "原卡类型:金卡",
                           "现卡类型:金卡", "年费:100.00", "优惠金额:10.00", "实收金额:90.00", "交款方式:现金",
                           "续卡积分:3.00", "续卡后到期日期:2027-06-15", "操作员:王收银", "日期:2026-06-15",
                           "时间:10:30:00"}));

    // Runs out next month: from the day after, to another class of the kind, for half a year.
    exec(db(), "update membercurlist set dqdate = ? where pid = ?", {QDateTime(QDate(2026, 7, 10), QTime(9, 0)), silver});
    in = renewalOf(silver, "0001");
    in.period = "半年";
    in.fee = yuan("0");
    r = renewCard(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value.dqdate.date(), QDate(2027, 1, 11));
    EXPECT_EQ(member(silver, "cardno").toString(), "0001");
    EXPECT_EQ(r.value.points, 0);
}

TEST_P(MemberOperations, CountCardRenewalAddsTheClassUsesAndMovesToIt)
{
    // curcs 3 together with the journal row taking 7 uses stands for a ten-use card with 3 uses
    // left; renewal adds 0006's 20 to make 23.
    exec(db(), "update membercurlist set curcs = 3 where pid = ?", {tenUses});
    exec(db(), "insert into memberxx(memberid, memberno, zmfs, ckje, issk, iszf) values(?, '000500', '计次续卡', -7, ?, ?)",
         {tenUses, true, false});  // as if 7 uses were taken
    RenewalInput in = renewalOf(tenUses, "0006");  // 20 uses, no validity limit
    auto r = renewCard(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value.curcs, 23);
    EXPECT_EQ(member(tenUses, "cardno").toString(), "0006");
    EXPECT_EQ(r.value.kf, yuan("500"));
    QSqlQuery xk = renewalTicketRow(db(), r.value.renewalPid);
    ASSERT_TRUE(xk.next());
    EXPECT_EQ(xk.value("xklx").toString(), "0006");
    QSqlQuery journal = journalTicketRow(db(), r.value.journalPid);
    ASSERT_TRUE(journal.next());
    EXPECT_EQ(journal.value("zmfs").toString(), "计次续卡");
    // No limit: never expires, and the items are valid from the day it now runs from.
    EXPECT_EQ(mc::db::toDateTime(member(tenUses, "dqdate")), mc::db::toDateTime(member(tenUses, "lastnfdate")));
    QSqlQuery fj = exec(db(), "select xmno, xfcs, bdate, dqdate from memberfj where xmno = 'W2'");
    ASSERT_TRUE(fj.next());
    EXPECT_EQ(fj.value(1).toInt(), 8);
    EXPECT_EQ(mc::db::toDateTime(fj.value(2)), QDateTime(QDate(2026, 6, 15), QTime(1, 0)));
    EXPECT_EQ(mc::db::toDateTime(fj.value(3)), mc::db::toDateTime(fj.value(2)));
    QSqlQuery j = exec(db(), "select ckje, sjjkje, curye, sjkye, jkfs from memberxx where zmfs = '计次续卡' and sjjkje = 500");
    ASSERT_TRUE(j.next());
    // The journal row adds the 20 new uses, and both running counts show the 23 that result.
    EXPECT_EQ(j.value(0).toInt(), 20);
    EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 500);
    EXPECT_EQ(j.value(2).toInt(), 23);
    EXPECT_EQ(j.value(3).toInt(), 23);
    EXPECT_EQ(value("select sfkxm from actormoney where skje = 500").toString(), "续卡");

    // A class without uses leaves none; the journal takes the 23 off.
    in = renewalOf(tenUses, "0007");
    in.fee = yuan("150");
    r = renewCard(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(member(tenUses, "curcs").toInt(), 0);
    EXPECT_EQ(value("select ckje from memberxx where zmfs = '计次续卡' and sjjkje = 150").toInt(), -23);
    // The card ran without end from today, so the new half year starts tomorrow.
    EXPECT_EQ(r.value.dqdate.date(), QDate(2026, 12, 16));
}

TEST_P(MemberOperations, RenewalRefusalsChangeNothing)
{
    // The discount class has no validity period, which the "no renewal needed" case relies on.
    const int endlessDiscount = discount;
    const QStringList before = tables();
    struct Case {
        const char* expected;
        std::function<void(RenewalInput&)> change;
    };
    // Each case changes one field of a valid renewal for tenUses; the writer always refuses, so
    // the case with a matching card fails only at writing.
    const Case cases[] = {
        {"必须选择缴款帐户", [](RenewalInput& in) { in.jkzh = ""; }},
        {"没有读到该会员的卡内剩余次数", [](RenewalInput& in) { in.cardMode = 2; }},
        {"会员卡内剩余次数错误", [](RenewalInput& in) { in.cardMode = 2; in.card = CardOnReader{"88005", "?"}; }},
        {"该卡不是现在要续卡的会员的卡号", [](RenewalInput& in) { in.cardMode = 2; in.card = CardOnReader{"88001", "3"}; }},
        {"未完成写卡，无法保存", [](RenewalInput& in) { in.cardMode = 2; in.card = CardOnReader{"88005", "10"}; }},
        {"该卡无使用期限，无需续卡", [endlessDiscount](RenewalInput& in) { in.pid = endlessDiscount; }},
        {"续卡类型只能选择同一卡大类的卡类型", [](RenewalInput& in) { in.xklx = "0001"; }},
        {"续卡类型使用期限只能选择", [](RenewalInput& in) { in.period = "十年"; }},
        {"缴款帐户不存在", [](RenewalInput& in) { in.jkzh = "支付宝"; }},
        {"优惠金额不能大于应收金额", [](RenewalInput& in) { in.yhje = Money::fromDouble(300.01); }},
    };
    for (const Case& c : cases) {
        RenewalInput in = renewalOf(tenUses);
        c.change(in);
        const auto r = renewCard(db(), session, in, [](const mc::devices::IcCardData&) { return false; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.expected);
    }
    EXPECT_EQ(tables(), before);
}

TEST_P(MemberOperations, RenewalWritesTheCardWithItsClassAndExpiry)
{
    RenewalInput in = renewalOf(tenUses, "0006");
    in.cardMode = 2;
    in.card = CardOnReader{"88005", "10"};
    std::optional<mc::devices::IcCardData> written;
    ASSERT_TRUE(renewCard(db(), session, in, [&](const mc::devices::IcCardData& d) {
                    written = d;
                    return true;
                }).ok);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->classCode, "0006");
    // The card held 10 uses, and class 0006 adds its 20.
    EXPECT_DOUBLE_EQ(written->value, 30);
    EXPECT_EQ(written->expiryText, "a2026-06-15");
    EXPECT_TRUE(written->writeClassAndExpiry);
    // The journal's knye keeps the 10 uses read from the card.
    EXPECT_DOUBLE_EQ(value("select knye from memberxx where zmfs = '计次续卡'").toDouble(), 10);
}

TEST_P(MemberOperations, FailureAtTheLastWriteOfARenewalLeavesEveryTableAsItWas)
{
    // The counted items are the last rows a count-card renewal writes.
    exec(db(), "create unique index memberfj_one_item on memberfj(memberno)");
    const QStringList before = tables();
    const auto r = renewCard(db(), session, renewalOf(tenUses));
    EXPECT_TRUE(r.message.startsWith("出现错误，无法保存\n")) << r.message.toStdString();
    EXPECT_EQ(tables(), before);
}

// ---- card change ---------------------------------------------------------------------------

TEST_P(MemberOperations, CardChangeMovesTheMemberToTheNewNumberForItsFee)
{
    CardChangeInput in;
    in.pid = gold;
    in.hcardno = "99001";
    in.otje = yuan("2");
    in.yhje = yuan("1");
    in.jkzh = "银行";
    const auto r = changeCard(db(), session, in, 1);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "换卡完成");
    EXPECT_EQ(r.value.ssje, yuan("11"));  // the class's 10 + 2 − 1
    EXPECT_EQ(member(gold, "truecard").toString(), "99001");
    QSqlQuery hk = exec(db(), "select ycardno, hcardno, hkje, ssje, jkzh, actor from memberhk");
    ASSERT_TRUE(hk.next());
    EXPECT_EQ(hk.value(0).toString(), "88001");
    EXPECT_EQ(hk.value(1).toString(), "99001");
    // hkje keeps the class fee of 10 apart from the 11 actually paid.
    EXPECT_DOUBLE_EQ(hk.value(2).toDouble(), 10);
    EXPECT_EQ(value("select sfkxm from actormoney where zhname = '银行'").toString(), "会员换卡");
    EXPECT_DOUBLE_EQ(value("select curye from gszh where zhname = '银行'").toDouble(), 11);
}

TEST_P(MemberOperations, CardChangeRefusalsAndACancelledMembersNumber)
{
    exec(db(), "update membercurlist set memberpwd = ? where pid = ?", {QString(), gold});
    CancellationInput cancel;
    cancel.pid = silver;
    // Silver is cancelled first, so its number is retired with a suffix and the plain number can
    // be given out again later.
    ASSERT_TRUE(cancelMember(db(), session, cancel).ok);
    const QStringList before = tables();
    struct Case {
        const char* expected;
        std::function<void(CardChangeInput&)> change;
    };
    const Case cases[] = {
        {"没有录入会员新卡号", [](CardChangeInput& in) { in.hcardno = " "; }},
        {"必须选择缴款帐户", [](CardChangeInput& in) { in.jkzh = ""; }},
        {"要更换的卡号不能和原先的一致", [](CardChangeInput& in) { in.hcardno = "88001"; }},
        {"该卡号已经被使用", [](CardChangeInput& in) { in.hcardno = "88005"; }},
        {"该卡号已经被使用", [](CardChangeInput& in) { in.hcardno = "8800000002b1"; }},
        {"缴款帐户不存在", [](CardChangeInput& in) { in.jkzh = "支付宝"; }},
        {"该会员已经注销!", [this](CardChangeInput& in) { in.pid = silver; }},
        {"未完成写卡，无法保存", [](CardChangeInput&) {}},
    };
    for (const Case& c : cases) {
        CardChangeInput in;
        in.pid = gold;
        in.hcardno = "8800000002";
        in.jkzh = "现金";
        c.change(in);
        const auto r = changeCard(db(), session, in, 2, [](const mc::devices::IcCardData&) { return false; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.expected);
    }
    exec(db(), "update membercurlist set memberpwd = ? where pid = ?", {"abc", gold});
    CardChangeInput in;
    in.pid = gold;
    in.hcardno = "8800000002";
    in.jkzh = "现金";
    // A password is stored and the input gives none, so the change is refused; the password is
    // cleared again before the snapshot is compared.
    EXPECT_EQ(changeCard(db(), session, in, 1).message, "密码录入错误,无法消费");
    exec(db(), "update membercurlist set memberpwd = ? where pid = ?", {QString(), gold});
    EXPECT_EQ(tables(), before);
    // The cancelled member's plain number is free again.
    std::optional<mc::devices::IcCardData> written;
    const auto r = changeCard(db(), session, in, 2, [&](const mc::devices::IcCardData& d) {
        written = d;
        return true;
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(written->newCard);
    EXPECT_EQ(written->cardNumber, "8800000002");
    EXPECT_EQ(written->expiryText, "b2027-01-10");
}

TEST_P(MemberOperations, FailureAtTheLastWriteOfACardChangeLeavesEveryTableAsItWas)
{
    // The change row is the last write; without its table it fails.
    exec(db(), "drop table memberhk");
    // Only these figures are compared, because tables() would select from the dropped memberhk.
    const auto figures = [this] {
        return QStringList{member(gold, "truecard").toString(), value("select sum(curye) from gszh").toString(),
                           value("select count(*) from actormoney").toString(),
                           value("select count(*) from czrz").toString()};
    };
    const QStringList before = figures();
    CardChangeInput in;
    in.pid = gold;
    in.hcardno = "99001";
    in.jkzh = "现金";
    const auto r = changeCard(db(), session, in, 1);
    EXPECT_TRUE(r.message.startsWith("出现错误，无法保存\n")) << r.message.toStdString();
    EXPECT_EQ(figures(), before);
}

// ---- cancellation --------------------------------------------------------------------------

TEST_P(MemberOperations, CancellationRefundsAtTheMultiplierAndEmptiesTheRow)
{
    depositPoints(10, 0);
    EXPECT_EQ(proposedRefund(*loadMember(db(), gold), true, true), yuan("120"));  // 120 / 1.2 + deposit 20
    // Without the deposit only the balance is refunded: 120 / 1.2 = 100.
    EXPECT_EQ(proposedRefund(*loadMember(db(), gold), false, true), yuan("100"));
    // A count card has no balance, and class 0005 has no deposit, so nothing is refunded.
    EXPECT_EQ(proposedRefund(*loadMember(db(), tenUses), true, true), yuan("0"));
    exec(db(), "update membercurlist set syyhje = 0 where pid = ?", {gold});
    CancellationInput in;
    in.pid = gold;
    in.refundDeposit = true;
    in.refundBalance = true;
    const auto r = cancelMember(db(), session, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "注销完成");
    // The member number gets the a-suffix and the card number the b-suffix, each counting up from
    // 1.
    EXPECT_EQ(r.value.memberno, "000123a1");
    EXPECT_EQ(r.value.truecard, "88001b1");
    EXPECT_EQ(r.value.refund, yuan("120"));
    QSqlQuery m = exec(db(), "select memberno, truecard, cardstatus, curmoney, curcs, syyhje from membercurlist where pid = ?",
                       {gold});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(2).toString(), "注销");
    EXPECT_DOUBLE_EQ(m.value(3).toDouble(), 0);
    QSqlQuery j = exec(db(), "select memberno, xfje, curye, sjxfje, issk from memberxx where zmfs = '注销'");
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), "000123a1");
    EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 120);
    EXPECT_DOUBLE_EQ(j.value(3).toDouble(), 120);
    EXPECT_DOUBLE_EQ(value("select zcje from actormoney where sfkxm = '会员注销'").toDouble(), 120);
    EXPECT_EQ(value("select count(*) from czrz where cznr = ?", {"000123a1会员000123注销"}).toInt(), 1);
    // Its history went with it: the registration's ledger row and the cancellation's own.
    EXPECT_EQ(value("select count(*) from actormoney where memberno = '000123'").toInt(), 0);
    EXPECT_EQ(value("select count(*) from actormoney where memberno = '000123a1'").toInt(), 2);

    // A new member on the old numbers, cancelled too, takes the next count; its items go.
    const int again = reg("000123", "88001", "0005", {});
    EXPECT_EQ(value("select count(*) from memberfj where memberno = '000123'").toInt(), 1);
    in = CancellationInput{};
    in.pid = again;
    in.amount = "12.5";
    const auto second = cancelMember(db(), session, in);
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    EXPECT_EQ(second.value.memberno, "000123a2");
    EXPECT_EQ(second.value.truecard, "88001b2");
    EXPECT_EQ(value("select count(*) from memberfj where memberno = '000123'").toInt(), 0);
    EXPECT_DOUBLE_EQ(value("select xfje from memberxx where zmfs = '注销' and memberno = '000123a2'").toDouble(), 10);
}

TEST_P(MemberOperations, CancellationRefusalsChangeNothing)
{
    // Only silver has a password, so only the case that switches to silver is refused for it.
    exec(db(), "update membercurlist set memberpwd = 'zz' where pid = ?", {silver});
    const QStringList before = tables();
    struct Case {
        const char* expected;
        std::function<void(CancellationInput&)> change;
    };
    const Case cases[] = {
        {"退款金额录入错误", [](CancellationInput& in) { in.amount = "1,5"; }},
        {"必须选择退款方式", [](CancellationInput& in) { in.tkfs = ""; }},
        {"收款帐号不存在", [](CancellationInput& in) { in.tkfs = "支付宝"; }},
        {"密码录入错误,无法注销", [this](CancellationInput& in) { in.pid = silver; }},
    };
    for (const Case& c : cases) {
        CancellationInput in;
        in.pid = gold;
        c.change(in);
        const auto r = cancelMember(db(), session, in);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.expected);
    }
    EXPECT_EQ(tables(), before);
    CancellationInput in;
    in.pid = gold;
    ASSERT_TRUE(cancelMember(db(), session, in).ok);
    // A second cancellation of the same member is refused by its status.
    EXPECT_EQ(cancelMember(db(), session, in).message, "该会员已经注销!");
    // A number with no room left for its suffix is refused rather than retired as it stands.
    in.pid = reg("1234567890123456789", "X1", "0002", {});
    // The status stays normal, so a refused cancellation changes nothing.
    EXPECT_EQ(cancelMember(db(), session, in).message, "会员编号或卡号太长，无法注销");
    EXPECT_EQ(member(in.pid, "cardstatus").toString(), "正常");
}

TEST_P(MemberOperations, FailureAtTheLastWriteOfACancellationLeavesEveryTableAsItWas)
{
    // Removing the counted items is the last write; without their table it fails.
    exec(db(), "drop table memberfj");
    // Figures instead of tables(), because tables() would select from the dropped memberfj.
    const auto figures = [this] {
        QStringList out;
        for (const char* column : {"memberno", "truecard", "cardstatus", "curmoney"})
            out << member(gold, column).toString();
        for (const char* sql : {"select count(*) from memberxx", "select sum(curye) from gszh",
                                "select count(*) from actormoney", "select count(*) from memberjf where memberno = '000123'"})
            out << value(sql).toString();
        return out;
    };
    const QStringList before = figures();
    CancellationInput in;
    in.pid = gold;
    in.refundBalance = true;
    const auto r = cancelMember(db(), session, in);
    EXPECT_TRUE(r.message.startsWith("出现错误，无法保存\n")) << r.message.toStdString();
    EXPECT_EQ(figures(), before);
}

// The parameterised cases above run once for each engine through this.
MC_ENGINES(MemberOperations);

}  // namespace
