// The consumption window driven like an operator: a member's card, goods by bar code, a quantity
// typed into the grid, the save confirmed; and the cash customer.

#include "card_reader.h"
#include "database.h"
#include "frmjcxf.h"
#include "frmxf.h"
#include "globals.h"
#include "modal_steps.h"
#include "scratch_database.h"
#include "settings_cache.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using mc::db::exec;
using mc::db::scalar;

namespace {

// No reader is attached: every call fails.
class NoReader final : public mc::devices::CardReader {
public:
    // Each call returns the nonzero status 1, including openPort, so no card is ever read. Members
    // come only from startFor or the cash button.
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

// Each test gets a fresh SQLite scratch database, reset globals, and a window built on that
// database with the NoReader.
class CheckoutWindow : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.emplace(mctest::Engine::Sqlite);
        const QSqlDatabase db = scratch->db();
        // The settings, cardMode and operator globals are process-wide, so they are set here and
        // cleared again in TearDown. This keeps one test from leaking into the next.
        mc::settings = mc::SettingsCache{};
        mc::settings.jeblxs = 2;
        mc::settings.usetm = true;  // bar-code entry: Enter adds the typed code
        mc::cardMode = 1;
        mc::operatorCode = "00000001";
        mc::operatorName = "收银员";
        exec(db, "insert into sysset(memberws, jeblxs) values(8, 2)");
        // zkbl 9 is what turns A1's price of 50 into the 45.00 the member sees; 散客 at 10 pays the
        // full price.
        exec(db, "insert into cardclass(cardno, cardname, classname, zkbl, zkxffs) values"
                 "('0000', '散客', '折扣卡', 10, 1), ('0001', '金卡', '储值卡', 9, 1)");
        exec(db, "insert into gszh(zhname, curye) values('现金', 0)");
        const QDateTime start = QDateTime::currentDateTime().addDays(-10);
        // The bound values go in pairs: 散客 gets dqdate = start, lastnfdate = start; M1 gets dqdate
        // one year after start, lastnfdate = start. M1 starts with a balance of 100.
        exec(db,
             "insert into membercurlist(memberno, truecard, membername, cardno, cardstatus, dqdate, lastnfdate, "
             "curmoney, xfjf, xfze, xfcs, syyhje) values('0000', '0000', '散客', '0000', '正常', ?, ?, 0, 0, 0, 0, 0), "
             "('M1', 'CM1', '王五', '0001', '正常', ?, ?, 100, 0, 0, 0, 0)",
             {start, start, start.addYears(1), start});
        exec(db, "insert into spclass(classno, classname, isfwxsp) values('001', '饮料', ?)", {false});
        // A1 sells at 50 with 10 in stock, so selling two leaves 8.
        exec(db, "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl) values('001', 'A1', '可乐', 50, 30, 10)");
        // The window is created only after the rows and globals are in place, so anything it reads
        // on construction sees them.
        window.emplace(db, reader);
        window->show();
    }
    void TearDown() override
    {
        // The window is destroyed first, while the scratch database it was given is still open.
        window.reset();
        mc::settings = mc::SettingsCache{};
        mc::operatorCode.clear();
        mc::operatorName.clear();
    }
    template <typename T>
    T* child(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }

    // Declared before the window so that, in reverse destruction order, the reader outlives the
    // window holding it.
    NoReader reader;
    std::optional<mctest::ScratchDatabase> scratch;
    std::optional<Tfrmxf> window;
};

}  // namespace

TEST_F(CheckoutWindow, SellsTwoByBarCodeAndSaves)
{
    // Save stays disabled until a member or cash customer starts a voucher.
    EXPECT_FALSE(child<QPushButton>("btnSave")->isEnabled());
    // The card number is the truecard value, not the memberno.
    ASSERT_TRUE(window->startFor(mc::sales::LookupBy::Card, "CM1"));
    EXPECT_TRUE(child<QPushButton>("btnSave")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("btnCard")->isEnabled());
    // A stored-value card pays from its balance: the account box is not for typing.
    EXPECT_EQ(child<QComboBox>("jkfs")->currentText(), "卡内扣除");
    EXPECT_FALSE(child<QComboBox>("jkfs")->isEnabled());

    auto* code = child<QLineEdit>("spno");
    code->setFocus();
    QTest::keyClicks(code, "A1");
    QTest::keyClick(code, Qt::Key_Return);
    auto* lines = child<QTableWidget>("linesGrid");
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->item(0, 0)->text(), "可乐");
    // 50 × 9 / 10 = 45.00 for one unit.
    EXPECT_EQ(child<QLineEdit>("xfje")->text(), "45.00");

    lines->item(0, 2)->setText("2");  // the quantity typed into the grid
    // Editing the cell recalculates both the line total and the voucher total: 2 × 45 = 90.00.
    // zkhje then shows the balance left, 100 − 90 = 10.00.
    EXPECT_EQ(lines->item(0, 5)->text(), "90.00");
    EXPECT_EQ(child<QLineEdit>("xfje")->text(), "90.00");
    EXPECT_EQ(child<QLineEdit>("zkhje")->text(), "10.00");

    // Answers must be queued before the click because the boxes are modal. They are used in order:
    // Yes for the confirmation, Ok for the completion notice, and each box's text is recorded.
    const auto texts = mctest::answerMessageBoxes({QMessageBox::Yes, QMessageBox::Ok});
    child<QPushButton>("btnSave")->click();
    ASSERT_EQ(texts->size(), 2);
    EXPECT_EQ(texts->at(0), "确认该消费记录输入正确?");
    EXPECT_EQ(texts->at(1), "消费完成");

    const QSqlDatabase db = scratch->db();
    // The save took 90 from the balance, 2 from stock, and wrote one memberxx voucher with issk
    // true and one xfsp line of quantity 2.
    EXPECT_DOUBLE_EQ(scalar(db, "select curmoney from membercurlist where memberno = 'M1'").toDouble(), 10);
    EXPECT_DOUBLE_EQ(scalar(db, "select kcsl from xssp where spno = 'A1'").toDouble(), 8);
    EXPECT_EQ(scalar(db, "select count(*) from memberxx where memberno = 'M1' and issk = ?", {true}).toInt(), 1);
    EXPECT_EQ(scalar(db, "select spnum from xfsp").toInt(), 2);
    // Back to idle, the saved voucher still on show.
    EXPECT_TRUE(child<QPushButton>("btnCard")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("btnSave")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("xfje")->text(), "90.00");
}

TEST_F(CheckoutWindow, PopUpListAddsTheChosenGoods)
{
    mc::settings.usetm = false;  // typing opens the pop-up list instead
    exec(scratch->db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl) values('001', 'A2', '雪碧', 3, 2, 10)");
    ASSERT_TRUE(window->startFor(mc::sales::LookupBy::Card, "CM1"));
    auto* code = child<QLineEdit>("spno");
    code->setFocus();
    // "A" matches both A1 and A2, listed in that order. Column 2 holds the name and column 3 the
    // price with two decimals.
    QTest::keyClicks(code, "A");
    auto* popup = child<QFrame>("goodsPopup");
    auto* list = child<QTableWidget>("popupList");
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 2)->text(), "雪碧");
    EXPECT_EQ(list->item(1, 3)->text(), "3.00");

    // Down enters the list, Enter takes the row, and the box is ready for the next code.
    QTest::keyClick(code, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(code->text().isEmpty());
    auto* lines = child<QTableWidget>("linesGrid");
    ASSERT_EQ(lines->rowCount(), 1);
    // Down lands on the first list row, so Enter adds A1 (可乐), not the A2 that was checked above.
    EXPECT_EQ(lines->item(0, 0)->text(), "可乐");
}

TEST_F(CheckoutWindow, CashCustomerAndCancelLeaveNothingOpen)
{
    // The cash button starts a voucher with no lookup and selects the 现金 account.
    child<QPushButton>("btnCash")->click();
    ASSERT_TRUE(window->entering());
    EXPECT_EQ(child<QComboBox>("jkfs")->currentText(), "现金");
    // Adds one A1 directly, skipping the code box.
    window->addGoods("A1", 1);
    const auto texts = mctest::answerMessageBoxes({QMessageBox::Yes});
    child<QPushButton>("btnCancel")->click();
    EXPECT_EQ(texts->value(0), "确认不保存当前消费记录?");
    EXPECT_FALSE(window->entering());
    // The voucher is written only by the save: a cancelled one leaves no row behind.
    EXPECT_EQ(scalar(scratch->db(), "select count(*) from memberxx").toInt(), 0);
}

TEST_F(CheckoutWindow, PickersFillTheVoucher)
{
    exec(scratch->db(), "insert into gsyg(ygid, ygname, dep_id) values('01', '李四', '01')");
    child<QPushButton>("btnCash")->click();
    ASSERT_TRUE(window->entering());

    // Two rows of the same goods in the goods picker become one line of their quantities.
    const auto picked = mctest::onNextModal<Tfrmxfspxz>([](Tfrmxfspxz* picker) {
        picker->choose("A1", "可乐", mc::Money::fromDouble(50));
        picker->choose("A1", "可乐", mc::Money::fromDouble(50));
        auto* chosen = picker->findChild<QTableWidget*>("chosenGrid");
        chosen->item(1, 3)->setText("3");
        picker->findChild<QPushButton*>("btnOk")->click();
    });
    child<QPushButton>("btnPickGoods")->click();
    // The flag is set only if the picker actually opened and the callback ran.
    ASSERT_TRUE(*picked);
    auto* lines = child<QTableWidget>("linesGrid");
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->item(0, 2)->text(), "4");
    EXPECT_EQ(child<QLineEdit>("xfje")->text(), "200.00");

    // The staff picker sets the voucher's staff member.
    const auto staff = mctest::onNextModal<Tfrmygxz>([](Tfrmygxz* picker) {
        auto* grid = picker->findChild<QTableView*>("staffGrid");
        grid->selectRow(0);
        picker->findChild<QPushButton*>("btnSelect")->click();
    });
    child<QPushButton>("btnStaff")->click();
    ASSERT_TRUE(*staff);
    // The box shows the chosen staff member's name, not the id '01'.
    EXPECT_EQ(child<QLineEdit>("ygid")->text(), "李四");
}

TEST_F(CheckoutWindow, CountCardGoesToTheCountWindowWhichTakesTheUses)
{
    const QSqlDatabase db = scratch->db();
    mc::settings.receiptPrinterKind = 1;
    mc::settings.dyys = 0;  // no copies: nothing goes to a printer
    exec(db, "insert into cardclass(cardno, cardname, classname, cardcs) values('0003', '十次卡', '计次卡', 5)");
    // Only the service class 洗车 is offered in the count window; 可乐 from the non-service class 饮料
    // is not in the item list checked below.
    exec(db, "insert into spclass(classno, classname, isfwxsp) values('002', '洗车', ?)", {true});
    exec(db, "insert into xssp(spclass, spno, spname, xsjg, kcsl) values('002', 'S1', '洗车', 20, 0)");
    const QDateTime start = QDateTime::currentDateTime().addDays(-10);
    exec(db,
         "insert into membercurlist(memberno, truecard, membername, cardno, cardstatus, dqdate, lastnfdate, curcs, "
         "curmoney, xfjf, xfze, xfcs, syyhje) values('K1', 'CK1', '赵六', '0003', '正常', ?, ?, 5, 0, 0, 0, 0, 0)",
         {start.addYears(1), start});

    QStringList shown;
    std::shared_ptr<QStringList> texts;
    const auto worked = mctest::onNextModal<Tfrmjcxf>([&](Tfrmjcxf* count) {
        auto* item = count->findChild<QComboBox*>("xmno");
        for (int i = 0; i < item->count(); ++i)
            shown << item->itemText(i);
        auto* uses = count->findChild<QLineEdit*>("count");
        uses->setText("6");
        // Queued inside the callback so the answers meet the boxes that the count window's OK
        // raises: first the refusal, then the completion.
        texts = mctest::answerMessageBoxes({QMessageBox::Ok, QMessageBox::Ok});
        count->findChild<QPushButton*>("btnOk")->click();  // more than the 5 left: refused, stays open
        uses->setText("2");
        // Two uses take the card from 5 to 3, and the voucher records the 2 uses in xfje.
        count->findChild<QPushButton*>("btnOk")->click();
    });
    // The consumption window does not start a voucher for a count card.
    EXPECT_FALSE(window->startFor(mc::sales::LookupBy::Card, "CK1"));
    EXPECT_TRUE(*worked);
    EXPECT_FALSE(window->entering());
    EXPECT_EQ(shown, QStringList{"洗车"});
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, (QStringList{"剩余总次数不足够用来消费", "消费完成"}));
    EXPECT_EQ(scalar(db, "select curcs from membercurlist where memberno = 'K1'").toInt(), 3);
    EXPECT_EQ(scalar(db, "select xfje from memberxx where zmfs = '计次消费'").toInt(), 2);
}
