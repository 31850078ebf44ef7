// Company accounts and the operator ledger on both engines, on the demonstration set's rows.

#include "accounts.h"
#include "demo_set_fixture.h"
#include "ledger.h"

using mc::Money;
using namespace mc::accounts;
using namespace mc::ledger;
using mctest::DemoSetTest;

namespace {

class Accounts : public DemoSetTest {};
class Ledger : public DemoSetTest {};

const mc::Session at = mctest::admin(mctest::demoMade);

QStringList names(const QSqlDatabase& db)
{
    QStringList out;
    for (const Account& a : listAccounts(db))
        out << a.zhname;
    return out;
}

}  // namespace

TEST_P(Accounts, RefusesWhatWouldLoseHistoryAndChangesNothing)
{
    fill();
    // 银行卡 has ledger rows from the vouchers paid to it; 现金 is the default account.
    struct Case {
        const char* what;
        std::function<mc::Done()> run;
        const char* message;
    };
    const QList<Case> cases = {
        {"empty name", [&] { return mc::Done::failure(addAccount(db(), at, {"  ", "x"})); }, "必须录入帐户名称"},
        {"duplicate", [&] { return mc::Done::failure(addAccount(db(), at, {"银行卡", ""})); }, "帐户名称重复"},
        {"duplicate cash", [&] { return mc::Done::failure(addAccount(db(), at, {"现金", ""})); }, "帐户名称重复"},
        {"rename used", [&] { return changeAccount(db(), at, "银行卡", {"工行", ""}); }, "该帐户已有收付款记录，不能修改名称"},
        {"rename to taken", [&] { return changeAccount(db(), at, "银行卡", {"现金", ""}); }, "帐户名称重复"},
        {"rename cash", [&] { return changeAccount(db(), at, "现金", {"零钱", ""}); }, "现金是默认帐户，不能修改名称"},
        {"rename to empty", [&] { return changeAccount(db(), at, "银行卡", {"", ""}); }, "必须录入帐户名称"},
        {"delete used", [&] { return deleteAccount(db(), at, "银行卡"); }, "该帐户已有收付款记录，不能删除"},
        {"delete cash", [&] { return deleteAccount(db(), at, "现金"); }, "现金是默认帐户，不能删除"},
        {"delete missing", [&] { return deleteAccount(db(), at, "没有"); }, "帐户不存在"},
    };
    const auto state = [&] {
        return value("select count(*) from gszh").toString() + value("select min(zhname) || max(zhname) from gszh").toString() +
               value("select khr from gszh where zhname = '银行卡'").toString();
    };
    const QString before = state();
    for (const Case& c : cases) {
        const mc::Done r = c.run();
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.what;
    }
    EXPECT_EQ(state(), before);
    // The holder of a used account may still change; its name stays.
    ASSERT_TRUE(changeAccount(db(), at, "银行卡", {"银行卡", "李会计"}).ok);
    EXPECT_EQ(value("select khr from gszh where zhname = '银行卡'").toString(), "李会计");
}

TEST_P(Accounts, NewAccountStartsAtZeroAndKeepsItsNameOnceUsed)
{
    fill(false);
    EXPECT_EQ(names(db()), QStringList{"银行卡"});  // 现金 is never listed
    const auto added = addAccount(db(), at, {" 微信 ", "店长"});
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    EXPECT_EQ(added.value.zhname, "微信");
    EXPECT_EQ(added.value.curye, Money());
    ASSERT_TRUE(changeAccount(db(), at, "微信", {"支付宝", "店长"}).ok);
    EXPECT_EQ(names(db()), (QStringList{"银行卡", "支付宝"}));

    // A movement into it moves the balance in its own transaction; from then on the name stays.
    mc::db::openShiftIfNone(db(), "735146", "系统管理员", mctest::demoMade);
    mc::demo::fillDemoSet(db(), mctest::demoMade);
    ASSERT_TRUE(sell(db(), "200001", "001002", 2, mctest::demoMade.addSecs(3600), "支付宝").ok);
    EXPECT_GT(money("select curye from gszh where zhname = '支付宝'"), Money());
    EXPECT_EQ(changeAccount(db(), at, "支付宝", {"微信", ""}).message, "该帐户已有收付款记录，不能修改名称");
    EXPECT_EQ(deleteAccount(db(), at, "支付宝").message, "该帐户已有收付款记录，不能删除");

    ASSERT_TRUE(addAccount(db(), at, {"备用", ""}).ok);
    ASSERT_TRUE(deleteAccount(db(), at, "备用").ok);
    EXPECT_FALSE(names(db()).contains("备用"));
}

TEST_P(Ledger, FiltersAreBoundValuesAndTotalsAgreeWithTheJournal)
{
    fill();
    LedgerFilter all = monthOf(mctest::demoMade.date());
    EXPECT_EQ(all.from, QDate(2026, 12, 1));
    EXPECT_EQ(all.to, QDate(2026, 12, 31));

    // Every voucher paid to 银行卡 is one ledger row of that account: the journal says how much.
    LedgerFilter bank = all;
    bank.account = "银行卡";
    const LedgerTotals t = ledgerTotals(db(), bank);
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.received, money("select sum(xfje) from memberxx where jkfs = '银行卡'"));
    EXPECT_EQ(t.paidOut, Money());
    QSqlQuery rows = ledgerRows(db(), bank);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value("membername").toString(), "郑丽");
    EXPECT_EQ(rows.value("sfkxm").toString(), "会员消费");

    // The day range includes both ends and nothing beyond them.
    LedgerFilter day = all;
    day.from = day.to = QDate(2026, 12, 7);
    EXPECT_EQ(ledgerTotals(db(), day).rows, 3);  // only discount cards pay into an account
    day.to = QDate(2026, 12, 8);
    EXPECT_EQ(ledgerTotals(db(), day).rows, 6);

    // Conditions are values, never SQL text: a quote is just a name nobody has.
    for (const char* hostile : {"' or '1'='1", "x'); delete from actormoney; --"}) {
        LedgerFilter f = all;
        f.actorName = QString::fromUtf8(hostile);
        EXPECT_EQ(ledgerTotals(db(), f).rows, 0) << hostile;
        f.actorName.clear();
        f.branch = QString::fromUtf8(hostile);
        EXPECT_EQ(ledgerTotals(db(), f).rows, 0) << hostile;
    }
    EXPECT_EQ(ledgerTotals(db(), all).rows, value("select count(*) from actormoney").toInt());
}

TEST_P(Ledger, StatisticsGroupByEachWay)
{
    fill();
    const LedgerFilter all = monthOf(mctest::demoMade.date());
    const auto groups = [&](Grouping g) {
        QStringList out;
        QSqlQuery q = ledgerStatistics(db(), all, g);
        while (q.next())
            out << q.value("grp").toString() + "=" + Money::fromDouble(q.value("skje").toDouble()).text();
        return out;
    };
    const Money total = money("select sum(skje) from actormoney");
    EXPECT_EQ(groups(Grouping::Month), QStringList{"2026年12月=" + total.text()});
    EXPECT_EQ(groups(Grouping::Year), QStringList{"2026年=" + total.text()});
    EXPECT_EQ(groups(Grouping::Operator), QStringList{"系统管理员=" + total.text()});
    const QStringList days = groups(Grouping::Day);
    ASSERT_EQ(days.size(), 4);  // the registration day and three days of vouchers
    EXPECT_TRUE(days[0].startsWith("2026-12-05=")) << days[0].toStdString();
    EXPECT_TRUE(days[3].startsWith("2026-12-08=")) << days[3].toStdString();
    const QStringList accounts = groups(Grouping::Account);
    EXPECT_EQ(accounts.size(), 2);
    EXPECT_EQ(groups(Grouping::Item).size(), 2);  // 会员注册, 会员消费
    EXPECT_EQ(groupingTitle(Grouping::Month), "月份");
    EXPECT_EQ(groupingNames().size(), 6);
}

MC_ENGINES(Accounts);
MC_ENGINES(Ledger);
