// The points set-up on both engines: the one settings row, starting and stopping, the class
// rules, the consumption categories and the rebate grades with their refusals.

#include "database.h"
#include "gifts.h"
#include "points_settings.h"
#include "scratch_database.h"

using mc::db::exec;
using mc::db::scalar;
using namespace mc::sales;
using mctest::EngineTest;

namespace {

// Fixture that TEST_P runs once per engine. It seeds two goods classes and one card type so that
// class rules and rebate grades have names to resolve against.
class PointsSetup : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base fixture skipped this engine there is no database to seed, so setup stops
        // here.
        if (IsSkipped())
            return;
        // The session carries a fixed clock. After the clock is moved forward, the start stamp can
        // still be compared exactly against it.
        session = {"00000001", "收银员", "管理员", {}, {}, QDateTime(QDate(2026, 12, 11), QTime(10, 0))};
        // Class 001 is a goods class (isfwxsp false) and 002 a service class (isfwxsp true). Class
        // 009 is left absent for the unknown-class refusal.
        exec(db(), "insert into spclass(classno, classname, isfwxsp) values('001', '饮料', ?), ('002', '洗车', ?)",
             {false, true});
        exec(db(), "insert into cardclass(cardno, cardname, classname) values('0001', '金卡', '储值卡')");
    }
    // The table name is pasted into the SQL text, so only the literal names written in these tests
    // pass through here.
    int count(const char* table) { return scalar(db(), QStringLiteral("select count(*) from ") + table).toInt(); }
    // Reads the log text of the entry with the highest pid, which is the last one written.
    QString lastLog() { return scalar(db(), "select cznr from czrz order by pid desc").toString(); }

    mc::Session session;
};

}  // namespace

TEST_P(PointsSetup, TheOneSettingsRowIsMadeOnceAndStartingStampsTheDay)
{
    // Opening twice leaves one xfjf row, so opening creates the row only when it is missing. It
    // then returns these defaults: stopped, earn on consumption, exchange mode 3, special goods
    // earning, 10.
    const PointsSettingsRow first = openPointsSettings(db());
    openPointsSettings(db());
    EXPECT_EQ(count("xfjf"), 1);
    EXPECT_FALSE(first.jfzt);
    EXPECT_EQ(first.jffs, "消费时积分");
    EXPECT_EQ(first.jfdhfs, 3);
    EXPECT_TRUE(first.tjspbjf);
    EXPECT_EQ(first.tjjf, 10);

    // switchPoints flips jfzt of the row it is given and writes a log entry. Passing started.value
    // rather than first is what makes the second call stop.
    const auto started = switchPoints(db(), first, session);
    ASSERT_TRUE(started.ok) << started.message.toStdString();
    EXPECT_TRUE(started.value.jfzt);
    EXPECT_EQ(lastLog(), "开始积分");
    // The clock moves three days before stopping. ksdate still holding the first time shows that
    // only starting writes it.
    session.now = session.now.addDays(3);
    const auto stopped = switchPoints(db(), started.value, session);
    EXPECT_FALSE(stopped.value.jfzt);
    EXPECT_EQ(lastLog(), "停止积分");
    const PointsSettingsRow again = openPointsSettings(db());
    EXPECT_FALSE(again.jfzt);
    EXPECT_EQ(again.ksdate, QDateTime(QDate(2026, 12, 11), QTime(10, 0)));  // stopping keeps it

    PointsSettingsRow edited = again;
    edited.mxfje = 5;
    edited.jfdhfs = 2;
    EXPECT_EQ(savePointsSettings(db(), edited, session).message, "保存完成");
    EXPECT_EQ(lastLog(), "积分设置保存");
    EXPECT_EQ(openPointsSettings(db()).jfdhfs, 2);
    // A zero spend amount and exchange mode 4 are both refused. The later read of mxfje still
    // shows 5, so a refused save writes nothing.
    edited.mxfje = 0;
    EXPECT_EQ(savePointsSettings(db(), edited, session).message, "每消费金额必须大于0");
    edited.mxfje = 5;
    edited.jfdhfs = 4;
    EXPECT_EQ(savePointsSettings(db(), edited, session).message, "积分兑换方式不在可选范围");
    EXPECT_DOUBLE_EQ(openPointsSettings(db()).mxfje, 5);
}

TEST_P(PointsSetup, ClassRulesOnePerClassAndNeverForNothing)
{
    ClassRule rule;
    rule.spclass = "001";
    rule.meixf = 10;
    // The stored rule comes back with its class name looked up from the code, 001 giving 饮料.
    const auto saved = saveClassRule(db(), rule);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(saved.value.classname, "饮料");

    struct Case {
        const char* name;
        QString spclass;
        int meixf;
        bool existing;
        QString message;
    };
    // Each case builds a fresh rule, and pid 0 means a new one. The last case carries the saved
    // pid, so the duplicate-class check lets it through and the zero amount is what refuses it.
    for (const Case& c : {Case{"no class", "", 1, false, "商品分类必须选择"},
                          Case{"unknown class", "009", 1, false, "商品分类009不存在"},
                          Case{"second rule for a class", "001", 1, false, "该商品类别已经存在指定积分表中"},
                          Case{"zero amount", "002", 0, false, "每消费金额必须大于0"},
                          Case{"editing keeps its class", "001", 0, true, "每消费金额必须大于0"}}) {
        SCOPED_TRACE(c.name);
        ClassRule r;
        r.pid = c.existing ? saved.value.pid : 0;
        r.spclass = c.spclass;
        r.meixf = c.meixf;
        EXPECT_EQ(saveClassRule(db(), r).message, c.message);
    }
    // Saving with its own pid updates in place: there is still one rule, now with xfjf 3.
    ClassRule edit = saved.value;
    edit.xfjf = 3;
    ASSERT_TRUE(saveClassRule(db(), edit).ok);
    ASSERT_EQ(classRules(db()).size(), 1);
    EXPECT_EQ(classRules(db()).first().xfjf, 3);

    // A whole list replaces the rules, or nothing changes.
    ClassRule water{0, "002", {}, 2, 1, true};
    // The duplicate is named by class code in the message. The old 001 rule survives the refusal,
    // so a replacement applies all or nothing.
    EXPECT_EQ(replaceClassRules(db(), {water, water}).message, "该商品类别已经存在指定积分表中（002）");
    EXPECT_EQ(classRules(db()).first().spclass, "001");
    ASSERT_TRUE(replaceClassRules(db(), {water}).ok);
    EXPECT_EQ(classRules(db()).first().spclass, "002");
}

TEST_P(PointsSetup, CategoriesAndGradesAreCheckedBeforeTheyAreStored)
{
    // A code of only spaces counts as empty, so the code is trimmed before the check.
    EXPECT_EQ(saveCategory(db(), {0, "  ", "员工提成1"}).message, "必须录入类别代码");
    EXPECT_EQ(saveCategory(db(), {0, "洗车", "员工提成5"}).message, "工资计算使用提成字段只能是员工提成1至员工提成4");
    const auto wash = saveCategory(db(), {0, "洗车", "员工提成2"});
    ASSERT_TRUE(wash.ok) << wash.message.toStdString();
    // The same name under pid 0 is a duplicate, while under its own pid it is an edit. Either way
    // the table keeps one row.
    EXPECT_EQ(saveCategory(db(), {0, "洗车", "员工提成1"}).message, "该类别已经存在");
    EXPECT_TRUE(saveCategory(db(), {wash.value.pid, "洗车", "员工提成3"}).ok);
    EXPECT_EQ(count("xfclass"), 1);
    EXPECT_EQ(categories(db()).first().jsgzuse, "员工提成3");
    // Replacing swaps the whole set, taking the count from 1 to 2.
    ASSERT_TRUE(replaceCategories(db(), {{0, "美容", "员工提成1"}, {0, "保养", "员工提成4"}}).ok);
    EXPECT_EQ(count("xfclass"), 2);
    deleteCategory(db(), categories(db()).first().pid);
    EXPECT_EQ(count("xfclass"), 1);

    // Grades are refused for an empty card type, an unknown one, or a negative value. A stored
    // grade comes back with the card name, 0001 giving 金卡.
    EXPECT_EQ(saveRebateGrade(db(), {0, "", {}, 0, 100, 0.1}).message, "卡类型必须选择");
    EXPECT_EQ(saveRebateGrade(db(), {0, "0009", {}, 0, 100, 0.1}).message, "卡类型0009不存在");
    EXPECT_EQ(saveRebateGrade(db(), {0, "0001", {}, -1, 100, 0.1}).message, "积分和返利金额不应小于0");
    const auto grade = saveRebateGrade(db(), {0, "0001", {}, 0, 1000, 0.01});
    ASSERT_TRUE(grade.ok) << grade.message.toStdString();
    EXPECT_EQ(grade.value.cardname, "金卡");
    EXPECT_EQ(rebateGrades(db()).size(), 1);
    deleteRebateGrade(db(), grade.value.pid);
    EXPECT_EQ(count("jffltable"), 0);
}

TEST_P(PointsSetup, GiftsNameGoodsOfTheCatalogueOnce)
{
    exec(db(), "insert into xssp(spclass, spno, spname) values('001', 'G1', '毛巾')");
    struct Case {
        const char* spno;
        const char* spname;
        QString message;
    };
    // The refusals come in this order: empty code, then empty name, then a code missing from xssp.
    // G1 was inserted just above so that it passes the catalogue check.
    for (const Case& c : {Case{"", "毛巾", "商品代码必须录入"}, Case{"G1", "", "商品名称必须录入"},
                          Case{"X9", "不存在", "目前录入的商品代码不存在"}}) {
        SCOPED_TRACE(c.spno);
        EXPECT_EQ(saveGift(db(), {0, c.spno, c.spname, 10, 1}).message, c.message);
    }
    const auto saved = saveGift(db(), {0, "G1", "毛巾", 10, 1});
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    // A second gift for G1 is refused while the first still exists.
    EXPECT_EQ(saveGift(db(), {0, "G1", "毛巾", 20, 1}).message, "积分兑换商品中商品代码重复");
    // Editing changes the points but never the code.
    EXPECT_TRUE(saveGift(db(), {saved.value.pid, "X9", "毛巾", 30, 1}).ok);
    // One query returns code and points together, so a single comparison checks that the code
    // stayed G1 while the points became 30.
    EXPECT_EQ(scalar(db(), "select spno || ':' || dhjf from dhsp").toString(), "G1:30");
    EXPECT_EQ(count("dhsp"), 1);
}

MC_ENGINES(PointsSetup);
