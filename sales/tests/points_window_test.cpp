// The points windows driven like an operator: an exchange in each mode, the points settings with
// a class rule, the categories, the rebate grades and the gift dialog.

#include "card_reader.h"
#include "database.h"
#include "frmjfdh.h"
#include "frmjfjp.h"
#include "frmxfclass.h"
#include "frmxfjf.h"
#include "gift_dialog.h"
#include "globals.h"
#include "modal_steps.h"
#include "scratch_database.h"
#include "settings_cache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

using mc::db::exec;
using mc::db::scalar;

namespace {

// Reader stub that does nothing and returns 1 from every call. The windows need a reader while
// members are given by card or number.
class NoReader final : public mc::devices::CardReader {
public:
    std::uint16_t openPort(int, int) override { return 1; }
    std::uint16_t closePort() override { return 1; }
    std::uint16_t testDevice() override { return 1; }
    std::uint16_t testCard() override { return 1; }
    std::uint16_t light(int) override { return 1; }
    std::uint16_t openCard() override { return 1; }
    std::uint16_t closeCard() override { return 1; }
    std::uint16_t verify(const std::array<quint8, 3>&) override { return 1; }
    std::uint16_t changePsc(const std::array<quint8, 3>&) override { return 1; }
    std::uint16_t errorCounter(quint8&) override { return 1; }
    std::uint16_t readHex(int, int, QString&) override { return 1; }
    std::uint16_t writeHex(int, int, const QString&) override { return 1; }
};

// Fixture on a fresh SQLite database. It has points on with exchange mode 3, card type 0001 with
// two rebate grades, two goods with stock 10, G1 as a 100-point gift, and member P1 (card CP1)
// holding 800 points.
class PointsWindows : public testing::Test {
protected:
    void SetUp() override
    {
        // Held in an optional so that each test builds a new scratch database in SetUp.
        scratch.emplace(mctest::Engine::Sqlite);
        // Globals are reset in both SetUp and TearDown so no test sees another's settings or
        // operator. The amount texts checked below, such as 8.00, carry two decimals.
        mc::settings = mc::SettingsCache{};
        mc::settings.jeblxs = 2;
        mc::operatorCode = "00000001";
        mc::operatorName = "收银员";
        exec(db(), "insert into xfjf(jfzt, jfdhfs) values(?, 3)", {true});
        exec(db(), "insert into cardclass(cardno, cardname, classname) values('0001', '金卡', '储值卡')");
        // The 0-0 grade pays nothing and the 1-1000 grade pays 0.01 a point. So 800 points show
        // 8.00, and the 500 left after the gift show 5.00.
        exec(db(), "insert into jffltable(cardno, minjf, maxjf, perflje) values('0001', 0, 0, 0)");
        exec(db(), "insert into jffltable(cardno, minjf, maxjf, perflje) values('0001', 1, 1000, 0.01)");
        exec(db(), "insert into spclass(classno, classname, isfwxsp) values('001', '礼品', ?)", {false});
        exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl) values('001', 'G1', '毛巾', 20, 8, 10), "
                   "('001', 'G2', '水杯', 30, 9, 10)");
        exec(db(), "insert into dhsp(spno, spname, dhjf) values('G1', '毛巾', 100)");
        // Expiry is a year after a start ten days back, so the card is in date.
        const QDateTime start = QDateTime::currentDateTime().addDays(-10);
        exec(db(),
             "insert into membercurlist(memberno, truecard, membername, cardno, cardstatus, dqdate, lastnfdate, "
             "curmoney, curcs, xfjf, xfze, xfcs, syyhje) values('P1', 'CP1', '钱七', '0001', '正常', ?, ?, 0, 0, 800, "
             "0, 0, 0)",
             {start.addYears(1), start});
    }
    void TearDown() override
    {
        mc::settings = mc::SettingsCache{};
        mc::operatorCode.clear();
        mc::operatorName.clear();
    }
    QSqlDatabase db() const { return scratch->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }

    NoReader reader;
    std::optional<mctest::ScratchDatabase> scratch;
};

// Finds a child by object name and type, giving null when none matches.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

TEST_F(PointsWindows, ExchangeWindowTakesGiftsThenARebate)
{
    Tfrmjfdh window(db(), reader);
    // Confirm stays disabled until a member is loaded.
    EXPECT_FALSE(child<QPushButton>(&window, "btnConfirm")->isEnabled());
    ASSERT_TRUE(window.startFor("CP1", {}));
    EXPECT_EQ(child<QLabel>(&window, "points")->text(), "800");
    EXPECT_EQ(child<QLineEdit>(&window, "dhje")->text(), "8.00");
    EXPECT_TRUE(child<QRadioButton>(&window, "modeRebate")->isChecked());
    EXPECT_FALSE(child<QPushButton>(&window, "btnPick")->isEnabled());

    // Goods: the gift from the picker, its quantity typed into the grid.
    child<QRadioButton>(&window, "modeGoods")->click();
    child<QPushButton>(&window, "btnPick")->click();
    auto* picker = window.findChild<Tfrmdhspxz*>();
    ASSERT_TRUE(picker);
    auto* gifts = child<QTableWidget>(picker, "gifts");
    ASSERT_EQ(gifts->rowCount(), 1);
    // Column 3 shows the goods' stock from xssp, 10, not a figure from the gift record.
    EXPECT_EQ(gifts->item(0, 3)->text(), "10");  // the goods' stock
    // The double-click copies the picked gift into the window's lines.
    emit gifts->cellDoubleClicked(0, 0);
    auto* lines = child<QTableWidget>(&window, "lines");
    ASSERT_EQ(lines->rowCount(), 1);
    // Typing 3 into the quantity column gives 3 × 100 = 300 points in column 4. processEvents lets
    // the window's change handling run first.
    lines->item(0, 3)->setText("3");
    QCoreApplication::processEvents();
    EXPECT_EQ(lines->item(0, 4)->text(), "300");
    // answerMessageBoxes answers the coming boxes with these buttons in order and collects their
    // texts in the shared list.
    auto texts = mctest::answerMessageBoxes({QMessageBox::Yes, QMessageBox::Ok});
    child<QPushButton>(&window, "btnConfirm")->click();
    EXPECT_EQ(*texts, (QStringList{"确认当前积分兑换吗?", "积分兑换完成"}));
    // 800 − 300 leaves 500 points, and stock falls from 10 by 3 to 7.
    EXPECT_DOUBLE_EQ(value("select xfjf from membercurlist").toDouble(), 500);
    EXPECT_DOUBLE_EQ(value("select kcsl from xssp where spno = 'G1'").toDouble(), 7);
    EXPECT_FALSE(child<QPushButton>(&window, "btnConfirm")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&window, "btnNew")->isEnabled());

    // Rebate: the rest into credit; points changed elsewhere are caught first.
    ASSERT_TRUE(window.startFor({}, "P1"));
    EXPECT_EQ(child<QLineEdit>(&window, "dhje")->text(), "5.00");
    // Changing the points behind the window makes confirm refuse with a single box. Restoring 500
    // lets the rebate go through, turning all 500 points into 5 of credit.
    exec(db(), "update membercurlist set xfjf = 501");
    texts = mctest::answerMessageBoxes({QMessageBox::Ok});
    child<QPushButton>(&window, "btnConfirm")->click();
    EXPECT_EQ(*texts, QStringList{"该会员消费积分已经改变，请重新录入"});
    exec(db(), "update membercurlist set xfjf = 500");
    texts = mctest::answerMessageBoxes({QMessageBox::Yes, QMessageBox::Ok});
    child<QPushButton>(&window, "btnConfirm")->click();
    EXPECT_EQ(texts->value(1), "积分兑换完成");
    EXPECT_DOUBLE_EQ(value("select xfjf from membercurlist").toDouble(), 0);
    EXPECT_DOUBLE_EQ(value("select syyhje from membercurlist").toDouble(), 5);
    // Each completed exchange leaves one jfdhmain row, so two exchanges give 2.
    EXPECT_EQ(value("select count(*) from jfdhmain").toInt(), 2);
}

TEST_F(PointsWindows, PointsSettingsStartAndAClassRule)
{
    Tfrmxfjf window(db());
    // The fixture row has jfzt true, so the window opens showing points running; one click stops
    // it and writes jfzt false.
    EXPECT_EQ(child<QLabel>(&window, "state")->text(), "积分中");
    child<QPushButton>(&window, "btnSwitch")->click();
    EXPECT_EQ(child<QLabel>(&window, "state")->text(), "未开始");
    EXPECT_EQ(child<QPushButton>(&window, "btnSwitch")->text(), "开始积分");
    EXPECT_FALSE(value("select jfzt from xfjf").toBool());

    auto texts = mctest::answerMessageBoxes({QMessageBox::Ok});
    child<QPushButton>(&window, "btnRuleEdit")->click();
    EXPECT_EQ(*texts, QStringList{"请选择要编辑的项目"});

    std::shared_ptr<QStringList> ruleTexts;
    // The lambda runs once the rule dialog opens modally, and worked records that it ran.
    const auto worked = mctest::onNextModal<Tfrmspxfjf>([&](Tfrmspxfjf* dialog) {
        // Two boxes are expected, one for the missing class and one for the zero amount; the last
        // save closes the dialog without a box.
        ruleTexts = mctest::answerMessageBoxes({QMessageBox::Ok, QMessageBox::Ok});
        child<QPushButton>(dialog, "btnSaveClose")->click();  // no class yet
        // Registered before btnPick is clicked, because the class tree opens modally inside that
        // click.
        mctest::onNextModal<QDialog>([](QDialog* tree) {
            auto* nodes = tree->findChild<QTreeWidget*>();
            nodes->setCurrentItem(nodes->topLevelItem(0));
            child<QPushButton>(tree, "btnSelect")->click();
        });
        child<QPushButton>(dialog, "btnPick")->click();
        child<QLineEdit>(dialog, "meixf")->setText("0");
        child<QPushButton>(dialog, "btnSaveClose")->click();  // an amount of 0 earns nothing
        child<QLineEdit>(dialog, "meixf")->setText("5");
        child<QPushButton>(dialog, "btnSaveClose")->click();
    });
    child<QPushButton>(&window, "btnRuleAdd")->click();
    EXPECT_TRUE(*worked);
    ASSERT_TRUE(ruleTexts);
    EXPECT_EQ(*ruleTexts, (QStringList{"商品分类必须选择", "每消费金额必须大于0"}));
    auto* rules = child<QTableWidget>(&window, "rules");
    ASSERT_EQ(rules->rowCount(), 1);
    // The rule row shows the class name 礼品 resolved from code 001, and column 1 shows the amount
    // 5.
    EXPECT_EQ(rules->item(0, 0)->text(), "礼品");
    EXPECT_EQ(rules->item(0, 1)->text(), "5");
}

TEST_F(PointsWindows, CategoriesRefuseAnEmptyName)
{
    Tfrmxfclass window(db());
    // Save is enabled only while a new row is being entered, and Add only when none is. Both flip
    // back after a successful save.
    EXPECT_FALSE(child<QPushButton>(&window, "btnSave")->isEnabled());
    child<QPushButton>(&window, "btnAdd")->click();
    EXPECT_TRUE(child<QPushButton>(&window, "btnSave")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&window, "btnAdd")->isEnabled());
    auto texts = mctest::answerMessageBoxes({QMessageBox::Ok});
    child<QPushButton>(&window, "btnSave")->click();
    EXPECT_EQ(*texts, QStringList{"必须录入类别代码"});
    child<QLineEdit>(&window, "xfclass")->setText("洗车");
    child<QComboBox>(&window, "jsgzuse")->setCurrentText("员工提成2");
    child<QPushButton>(&window, "btnSave")->click();
    auto* grid = child<QTableWidget>(&window, "grid");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), "员工提成2");
    EXPECT_TRUE(child<QPushButton>(&window, "btnAdd")->isEnabled());
    EXPECT_EQ(value("select jsgzuse from xfclass").toString(), "员工提成2");
}

TEST_F(PointsWindows, RebateGradesAreAddedAndDeleted)
{
    Tfrmjfjp window(db());
    auto* grid = child<QTableWidget>(&window, "grid");
    // The grid lists both fixture grades; row 1 is the 1-1000 grade at 0.01.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 0)->text(), "金卡");
    EXPECT_EQ(grid->item(1, 3)->text(), "0.01");
    child<QPushButton>(&window, "btnAdd")->click();
    // A new grade from 1001 points at 0.02 a point is stored, taking the grid to 3 rows.
    child<QLineEdit>(&window, "minjf")->setText("1001");
    child<QLineEdit>(&window, "perflje")->setText("0.02");
    child<QPushButton>(&window, "btnSave")->click();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(value("select perflje from jffltable where minjf = 1001").toDouble(), 0.02);
    // Deleting needs a selected row and a Yes to the confirmation; afterwards the grid is back to
    // 2 rows.
    grid->setCurrentCell(0, 0);
    const auto texts = mctest::answerMessageBoxes({QMessageBox::Yes});
    child<QPushButton>(&window, "btnDelete")->click();
    EXPECT_EQ(*texts, QStringList{"确认删除当前记录"});
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_F(PointsWindows, GiftDialogChecksTheCode)
{
    Tfrmdhsplr dialog(db(), mc::sales::Gift{});
    auto* code = child<QLineEdit>(&dialog, "spno");
    struct Case {
        const char* code;
        QString message;
    };
    // The code is looked up when editing finishes. X9 is not in the catalogue, so no name is
    // filled and the name check refuses. G1 is already a gift, so the duplicate check refuses.
    for (const Case& c : {Case{"", "商品代码必须录入"}, Case{"X9", "商品名称必须录入"}, Case{"G1", "积分兑换商品中商品代码重复"}}) {
        SCOPED_TRACE(c.code);
        code->setText(c.code);
        emit code->editingFinished();
        const auto texts = mctest::answerMessageBoxes({QMessageBox::Ok});
        child<QPushButton>(&dialog, "btnSaveNext")->click();
        EXPECT_EQ(*texts, QStringList{c.message});
    }
    // G2 is a catalogued goods that is not yet a gift, so the lookup fills its name 水杯.
    code->setText("G2");
    emit code->editingFinished();
    EXPECT_EQ(child<QLineEdit>(&dialog, "spname")->text(), "水杯");
    child<QLineEdit>(&dialog, "dhjf")->setText("150");
    child<QPushButton>(&dialog, "btnSaveNext")->click();
    EXPECT_TRUE(dialog.saved());
    EXPECT_TRUE(code->text().isEmpty());  // ready for the next gift
    EXPECT_EQ(value("select dhjf from dhsp where spno = 'G2'").toInt(), 150);

    // An edited gift keeps its code.
    Tfrmdhsplr edit(db(), *mc::sales::findGiftByPid(db(), value("select pid from dhsp where spno = 'G1'").toInt()));
    EXPECT_FALSE(child<QLineEdit>(&edit, "spno")->isEnabled());
}
