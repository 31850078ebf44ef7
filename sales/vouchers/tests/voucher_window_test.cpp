// 消费查询 on the offscreen platform: the day's vouchers listed, a line's staff corrected, a
// voucher voided after the question, and the list without it at the next 查询.

#include "frmxfcx.h"
#include "modal_answer.h"
#include "voucher_fixture.h"

#include "card_reader.h"
#include "globals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace mc::sales;
using namespace vouchertest;

namespace {

// No reader is attached: every call fails.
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

// Adds nothing to VoucherTest. The window runs on the fixture's database and sales.
class VoucherWindow : public VoucherTest {};

}  // namespace

// Instantiated on SQLite only, at the end of the file.
TEST_P(VoucherWindow, ListsCorrectsAndVoids)
{
    const QString first = sell(sale("00000001", {item("A1", 1), item("S1", 1)}));
    const QString second = sell(sale("00000001", {item("A2", 2)}));
    NoReader reader;
    // Mode 1 means planVoid asks for no card, so NoReader, which fails every call, is never used
    // to read.
    mc::cardMode = 1;
    Tfrmxfcx window(db(), reader);
    // Both ends are set to the same day, so only that day's vouchers are listed.
    window.findChild<QDateEdit*>("from")->setDate(QDate(2026, 12, 11));
    window.findChild<QDateEdit*>("to")->setDate(QDate(2026, 12, 11));
    window.findChild<QLineEdit*>("memberno")->setText("1");
    window.queryClick();
    // Querying rewrites the typed "1" as the full member number 00000001 before filtering.
    EXPECT_EQ(window.findChild<QLineEdit*>("memberno")->text(), "00000001");
    auto* vouchers = window.findChild<QTableView*>("voucherGrid");
    auto* lines = window.findChild<QTableView*>("lineGrid");
    ASSERT_EQ(vouchers->model()->rowCount(), 2);
    EXPECT_EQ(window.findChild<QLineEdit*>("xfdh")->text(), first);
    // The detail edits show money with two decimals. The first voucher has two lines, a goods line
    // and a service line.
    EXPECT_EQ(window.findChild<QLineEdit*>("xfje")->text(), "63.00");
    EXPECT_EQ(lines->model()->rowCount(), 2);
    // The details and lines follow the chosen voucher.
    vouchers->selectRow(1);
    EXPECT_EQ(window.findChild<QLineEdit*>("xfdh")->text(), second);
    EXPECT_EQ(lines->model()->rowCount(), 1);
    // Reselects the first voucher, so correcting and voiding act on it.
    vouchers->selectRow(0);

    // Correcting: the line's staff is written at once, the commands wait for 保存.
    auto* save = window.findChild<QPushButton*>("btnSave");
    auto* voidButton = window.findChild<QPushButton*>("btnVoid");
    EXPECT_FALSE(save->isEnabled());
    // Correcting enables 保存 and disables 作废单据 until it is saved.
    window.correctClick();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(voidButton->isEnabled());
    // The line's staff is written to xfsp at once, before 保存. The reloaded grid shows it in the
    // ygname column.
    window.setLineStaff("01");
    EXPECT_EQ(scalar(db(), "select ygname from xfsp where xfno = ? order by pid", {first}).toString(), "李师傅");
    EXPECT_EQ(lines->model()->index(0, 4).data().toString(), "李师傅");
    window.saveClick();
    EXPECT_TRUE(voidButton->isEnabled());

    // Void after Yes; it stays listed until the next 查询.
    const auto question = mctest::answerNextMessageBox(QMessageBox::Yes);
    window.voidClick();
    EXPECT_EQ(*question, "确认作废当前单据?作废后将不能恢复.");
    EXPECT_TRUE(scalar(db(), "select iszf from memberxx where xfdh = ?", {first}).toBool());
    // Voiding the first voucher leaves only the second sale's 14.4 taken from the 500.
    EXPECT_DOUBLE_EQ(scalar(db(), "select curmoney from membercurlist where memberno = '00000001'").toDouble(),
                     500 - 14.4);
    EXPECT_EQ(vouchers->model()->rowCount(), 2);
    // The second void is refused by the plan before any question is asked, so the next box shown
    // is the refusal.
    const auto refused = mctest::answerNextMessageBox();
    window.voidClick();
    EXPECT_EQ(*refused, "该单据已经作废，无法再次作废");
    // A new query drops the voided voucher, which makes second the first and selected row.
    window.queryClick();
    ASSERT_EQ(vouchers->model()->rowCount(), 1);
    EXPECT_EQ(window.findChild<QLineEdit*>("xfdh")->text(), second);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, VoucherWindow, testing::Values(mctest::Engine::Sqlite), mctest::engineName);
