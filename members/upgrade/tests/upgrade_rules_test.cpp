// The upgrade rules: the checks in the window's order, adding, changing and deleting.

#include "database.h"
#include "scratch_database.h"
#include "upgrade_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace mc::members;

// Four classes: 0001 and 0002 share one kind, 0003 has another, and 0004 has the kind 计次卡 that
// rules refuse.
class UpgradeRules : public mctest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base skipped this engine there is no database to insert into.
        if (IsSkipped())
            return;
        mc::db::exec(db(), QStringLiteral("insert into cardclass (cardno, cardname, classname) values "
                                          "('0001', '普通储值卡', '储值卡'), ('0002', '金卡', '储值卡'), "
                                          "('0003', '折扣卡', '折扣卡'), ('0004', '十次卡', '计次卡')"));
    }
    // Reads autosj directly, so refused or deleted saves can be checked against the table itself.
    int rules() { return mc::db::scalar(db(), QStringLiteral("select count(*) from autosj")).toInt(); }
};

TEST_P(UpgradeRules, ChecksComeInTheWindowsOrderAndChangeNothing)
{
    struct Case {
        UpgradeRuleInput in;
        QString message;
        QString field;
    };
    // Each case stops at a different step. An unknown 0009 fails like an empty number, and 0004
    // fails on cardno before the kinds are compared.
    const QList<Case> cases = {
        {{"", "0002", 100, false}, QStringLiteral("必须选择卡类型"), QStringLiteral("cardno")},
        {{"0009", "0002", 100, false}, QStringLiteral("必须选择卡类型"), QStringLiteral("cardno")},
        {{"0001", "", 100, false}, QStringLiteral("必须选择升级后卡类型"), QStringLiteral("sjhcardno")},
        {{"0001", "0004", 100, false}, QStringLiteral("计次卡不能使用升级"), QStringLiteral("cardno")},
        {{"0001", "0003", 100, false}, QStringLiteral("不是同一大类的卡类型不能使用升级"), QStringLiteral("sjhcardno")},
        // The kind is checked before the points.
        {{"0003", "0001", 0, false}, QStringLiteral("不是同一大类的卡类型不能使用升级"), QStringLiteral("sjhcardno")},
        {{"0001", "0002", 0, false}, QStringLiteral("升级积分不能小于等于0"), QStringLiteral("sjjf")},
        {{"0001", "0002", -5, false}, QStringLiteral("升级积分不能小于等于0"), QStringLiteral("sjjf")},
    };
    for (const Case& c : cases) {
        const auto r = saveUpgradeRule(db(), c.in);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message) << c.in.cardno.toStdString() << "→" << c.in.sjhcardno.toStdString();
        EXPECT_EQ(r.field, c.field);
    }
    // Every check returns before any write, so no row exists.
    EXPECT_EQ(rules(), 0);
}

TEST_P(UpgradeRules, AddChangeDeleteAndTheListWithClassNames)
{
    const auto added = saveUpgradeRule(db(), {"0001", "0002", 500, true});
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    // Source and target may be the same class.
    const auto second = saveUpgradeRule(db(), {"0003", "0003", 50, false});
    ASSERT_TRUE(second.ok);
    EXPECT_NE(added.value, second.value);

    // Passing added.value as pid updates that rule instead of inserting a third.
    ASSERT_TRUE(saveUpgradeRule(db(), {"0001", "0002", 800, false}, added.value).ok);
    QSqlQuery q = upgradeRuleList(db());
    // The list is ordered by pid, so the first row is the first rule added.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("pid").toLongLong(), added.value);
    EXPECT_EQ(q.value("cardname").toString(), QStringLiteral("普通储值卡"));
    EXPECT_EQ(q.value("sjhcardname").toString(), QStringLiteral("金卡"));
    EXPECT_EQ(q.value("sjhclassname").toString(), QStringLiteral("储值卡"));
    EXPECT_EQ(q.value("sjjf").toInt(), 800);
    EXPECT_FALSE(q.value("clearjf").toBool());

    ASSERT_TRUE(deleteUpgradeRule(db(), added.value).ok);
    // A second delete of the same pid affects no row and reports 请选择记录. An update of that pid does
    // the same, so only the second rule remains.
    EXPECT_EQ(deleteUpgradeRule(db(), added.value).message, QStringLiteral("请选择记录"));
    EXPECT_EQ(saveUpgradeRule(db(), {"0001", "0002", 5, false}, added.value).message, QStringLiteral("请选择记录"));
    EXPECT_EQ(rules(), 1);
}

MC_ENGINES(UpgradeRules);

}  // namespace
