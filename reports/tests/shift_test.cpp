// Shift handover on both engines: the totals are exactly the ledger rows settled, whatever
// another workstation records meanwhile, and a failed settlement changes nothing.

#include "counters.h"
#include "demo_set_fixture.h"
#include "run_together.h"
#include "shift.h"

using mc::Money;
using mc::db::exec;
using namespace mc::shifts;
using mctest::DemoSetTest;

namespace {

// Engine-parameterised fixture; state() joins settled ledger rows, settled shifts and summed zsr
// into one string, with coalesce giving 0 rather than null when no shift exists.
class Handover : public DemoSetTest {
protected:
    // What a settlement must leave untouched when it fails.
    QString state() const
    {
        return value("select count(*) from actormoney where isjz = true").toString() + "/" +
               value("select count(*) from actorjs where isjs = true").toString() + "/" +
               value("select coalesce(sum(zsr), 0) from actorjs").toString();
    }
};

// Every settlement here is timed from 18:00 on 9 December 2026; later ones add seconds so their
// times differ, such as 18:01 in the books check.
const QDateTime evening(QDate(2026, 12, 9), QTime(18, 0));

}  // namespace

TEST_P(Handover, WithNoMovementsSettlesAShiftOfZeros)
{
    // fill(false) gives a set without movements; settling still records exactly one settled shift
    // with zero totals and leaves no open shift.
    fill(false);
    const auto done = settleShift(db(), mctest::admin(evening));
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(done.message, "交接班完成");
    EXPECT_TRUE(done.value.isjs);
    EXPECT_EQ(done.value.rowsSettled, 0);
    EXPECT_EQ(done.value.totals.zsr, Money());
    EXPECT_EQ(done.value.totals.xfjc, 0);
    EXPECT_EQ(value("select count(*) from actorjs where isjs = true and zsr = 0 and hjsr = 0 and knxf = 0").toInt(), 1);
    EXPECT_EQ(value("select count(*) from actorjs where isjs = false").toInt(), 0);
}

TEST_P(Handover, TotalsSplitCashFromOtherAccountsAndCardFromOtherPayments)
{
    fill();
    // totalShift computes the totals and writes them to the open shift without settling, so the
    // settlement a minute later must reach the same zsr.
    const auto previewed = totalShift(db(), mctest::admin(evening));
    ASSERT_TRUE(previewed.ok) << previewed.message.toStdString();
    EXPECT_EQ(previewed.message, "统计完成");
    const ShiftTotals& p = previewed.value.totals;
    // The totals are stored in the open row at once.
    EXPECT_EQ(money("select zsr from actorjs where isjs = false"), p.zsr);

    const auto done = settleShift(db(), mctest::admin(evening.addSecs(60)));
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    const ShiftTotals& t = done.value.totals;
    EXPECT_EQ(t.zsr, p.zsr);
    EXPECT_EQ(done.value.rowsSettled, value("select count(*) from actormoney").toInt());
    EXPECT_EQ(t.xjsr, money("select sum(skje) from actormoney where zhname = '现金'"));
    EXPECT_EQ(t.otsr, money("select sum(skje) from actormoney where zhname = '银行卡'"));
    // Receipts split by account into cash xjsr and the rest otsr, and hjsr is zsr less zzc.
    EXPECT_EQ(t.zsr, t.xjsr + t.otsr);
    EXPECT_EQ(t.hjsr, t.zsr - t.zzc);
    // 卡内扣除 is stored-value consumption; cash and bank-card payments are the other kind.
    EXPECT_EQ(t.knxf, money("select sum(xfje) from memberxx where zmfs = '消费' and jkfs = '卡内扣除'"));
    EXPECT_EQ(t.zkxf, money("select sum(xfje) from memberxx where zmfs = '消费' and jkfs in ('现金', '银行卡')"));
    EXPECT_GT(t.knxf, Money());
    EXPECT_GT(t.zkxf, Money());
    EXPECT_EQ(t.xfzje, t.knxf + t.zkxf);
    EXPECT_EQ(value("select count(*) from actormoney where isjz = false").toInt(), 0);
    // Each settled ledger row carries the shift's pid in jsid and the settling operator's name in
    // jzactor.
    EXPECT_EQ(value("select jzactor from actormoney where jsid = ?", {done.value.pid}).toString(), "系统管理员");

    // shiftList filters by date range and operator id: this operator finds exactly this shift,
    // another id finds none, and later dates find none.
    QSqlQuery list = shiftList(db(), {QDate(2026, 12, 9), QDate(2026, 12, 9), "735146"});
    ASSERT_TRUE(list.next());
    EXPECT_EQ(list.value("pid").toLongLong(), done.value.pid);
    EXPECT_FALSE(list.next());
    EXPECT_FALSE(shiftList(db(), {QDate(2026, 12, 9), QDate(2026, 12, 9), "00000001"}).next());
    EXPECT_FALSE(shiftList(db(), {QDate(2026, 12, 10), QDate(2026, 12, 31), {}}).next());

    // The books check holds each settled shift to the rows it settled.
    exec(db(), "update actorjs set zsr = zsr + 1 where pid = ?", {done.value.pid});
    // Adding 1 to the stored zsr makes the books check report exactly one broken shift, named by
    // operator and its 18:01 settle time; the change is then undone.
    const QStringList broken = mc::books::checkBooks(db()).broken;
    ASSERT_EQ(broken.size(), 1);
    EXPECT_TRUE(broken[0].startsWith("交接班 系统管理员 2026-12-09 18:01:00：结算收款")) << broken[0].toStdString();
    exec(db(), "update actorjs set zsr = zsr - 1 where pid = ?", {done.value.pid});
}

TEST_P(Handover, SettlesExactlyTheRowsItCountsWhateverArrivesMeanwhile)
{
    fill();
    const auto previewed = totalShift(db(), mctest::admin(evening));
    ASSERT_TRUE(previewed.ok);
    // Between 查询 and 确认结算 another workstation takes cash, and a row dated in an earlier
    // period turns up unsettled: both are in the settlement, and in its totals.
    const QSqlDatabase other = scratch->connect("other");
    ASSERT_TRUE(sell(other, "200003", "001002", 1, evening.addSecs(10)).ok);
    mc::db::LedgerEntry late;
    late.actorId = "735146";
    late.actorName = "系统管理员";
    late.when = QDateTime(QDate(2026, 11, 30), QTime(12, 0));
    late.account = "现金";
    late.item = "会员消费";
    late.received = Money::fromUnits(10000);
    {
        mc::db::Transaction t(other);
        mc::db::appendLedgerRow(other, late);
        // The late row is committed on the other connection before settling, so settlement sees it
        // and counts it in rowsSettled and zsr.
        t.commit();
    }
    const auto done = settleShift(db(), mctest::admin(evening.addSecs(60)));
    ASSERT_TRUE(done.ok);
    EXPECT_EQ(done.value.rowsSettled, value("select count(*) from actormoney").toInt());
    EXPECT_EQ(done.value.totals.zsr, money("select sum(skje) from actormoney"));
    EXPECT_GT(done.value.totals.zsr, previewed.value.totals.zsr);

    // Settling while another workstation sells: the sale is either counted now or left open for
    // the next shift, never marked without being counted (the books check in TearDown proves it).
    for (int round = 0; round < 3; ++round) {
        const QDateTime when = evening.addSecs(120 + round * 60);
        // Each round makes sure an open shift exists, then runTogether runs worker 0 settling
        // while the other workers sell, each on its own connection named by round and worker.
        mc::db::openShiftIfNone(db(), "735146", "系统管理员", when);
        mctest::runTogether([&](int i) {
            const QSqlDatabase mine = scratch->connect(QStringLiteral("worker%1_%2").arg(round).arg(i));
            if (i == 0)
                EXPECT_TRUE(settleShift(mine, mctest::admin(when.addSecs(30))).ok);
            else
                EXPECT_TRUE(sell(mine, "200001", "001002", 1, when.addSecs(20)).ok);
        });
    }
    const qint64 unsettled = value("select count(*) from actormoney where isjz = false").toLongLong();
    // Open rows must carry no shift id and settled rows must carry one; at most three rows, the
    // number of rounds, may stay open.
    EXPECT_EQ(value("select count(*) from actormoney where isjz = false and jsid <> 0").toInt(), 0);
    EXPECT_EQ(value("select count(*) from actormoney where isjz = true and jsid = 0").toInt(), 0);
    EXPECT_LE(unsettled, 3);
}

TEST_P(Handover, AFailedSettlementChangesNothing)
{
    fill();
    ASSERT_TRUE(totalShift(db(), mctest::admin(evening)).ok);
    const QString before = state();
    // The trigger makes the settling update fail: on SQLite any update of isjs aborts, and on
    // PostgreSQL only an update that sets isjs true raises.
    if (GetParam() == mctest::Engine::Sqlite) {
        exec(db(), "create trigger refuse before update of isjs on actorjs begin select raise(abort, 'refused'); end");
    } else {
        exec(db(), "create function refuse() returns trigger language plpgsql as "
                   "$$ begin if new.isjs then raise exception 'refused'; end if; return new; end $$");
        exec(db(), "create trigger refuse before update on actorjs for each row execute function refuse()");
    }
    const auto failed = settleShift(db(), mctest::admin(evening.addSecs(60)));
    EXPECT_FALSE(failed.ok);
    // The message starts with the fixed text and carries the engine's error, while the state
    // string and jsid check show that nothing from the attempt remains.
    EXPECT_TRUE(failed.message.startsWith("出现错误，无法结算\n")) << failed.message.toStdString();
    EXPECT_TRUE(failed.message.contains("refused")) << failed.message.toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(value("select count(*) from actormoney where jsid <> 0").toInt(), 0);
}

MC_ENGINES(Handover);
