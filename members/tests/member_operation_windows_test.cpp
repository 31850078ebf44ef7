// The windows opened on one member, driven as an operator would without a card device: top-up,
// withdrawal (refusing a card that is not stored-value), renewal, card change and cancellation.

#include "database.h"
#include "frmchangecard.h"
#include "frmczkcz.h"
#include "frmmemberxk.h"
#include "frmmemberzx.h"
#include "globals.h"
#include "member_operation_registration.h"
#include "member_operation_windows.h"
#include "modal_steps.h"
#include "registration.h"
#include "scratch_database.h"
#include "settings_cache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using mc::db::exec;
using mc::db::scalar;

namespace {

// A fixture that drives the windows opened on one member against a fresh SQLite scratch database.
// SetUp sets cardMode to 3, seeds two accounts, one stored-value class and three other classes,
// and registers three members: gold, discount and uses. Each test builds a single window on one of
// their pids and fills its boxes. save() shows the window, waits for its opening step and clicks
// save with every box answered OK; the test then checks the box texts and the stored rows.
// TearDown restores the settings, sets cardMode to 1 and clears the operator.
class MemberOperationWindows : public testing::Test {
protected:
    void SetUp() override
    {
        // A new scratch database for each test, so no test sees another's rows.
        scratch.emplace(mctest::Engine::Sqlite);
        mc::cardMode = 3;
        mc::operatorCode = "0001";
        mc::operatorName = "王收银";
        saved = mc::settings;
        mc::settings.jeblxs = 2;
        mc::settings.xkdyxp = false;
        exec(db(), "insert into gszh(zhname, curye) values('现金', 0), ('银行', 0)");
        exec(db(),
             "insert into cardclass(cardno, cardname, classname, cardyajin, czqs, cardyf, cardts, cardcs, membernf, "
             "cardmoney, hkje) values('0001', '金卡', '储值卡', 20, 1.2, 12, 0, 0, 100, 0, 10), "
             "('0004', '折扣卡', '折扣卡', 0, 1, 0, 0, 0, 0, 0, 0), "
             "('0005', '十次卡', '计次卡', 0, 1, 12, 0, 10, 0, 300, 0), "
             "('0006', '二十次卡', '计次卡', 0, 1, 12, 0, 20, 0, 500, 0)");
        // Gold deposits 100 at class 0001's multiplier 1.2, so it starts with 120 on the card.
        gold = reg("000123", "88001", "0001", "100");
        discount = reg("000400", "88004", "0004", {});
        uses = reg("000500", "88005", "0005", {});
    }
    void TearDown() override
    {
        mc::settings = saved;
        mc::cardMode = 1;
        mc::operatorCode.clear();
        mc::operatorName.clear();
    }
    QSqlDatabase db() const { return scratch->db(); }
    int reg(const QString& memberno, const QString& card, const QString& cardno, const QString& deposit)
    {
        mc::members::RegistrationInput in;
        in.memberno = memberno;
        in.truecard = card;
        in.membername = "会员" + memberno;
        in.cardno = cardno;
        in.khjkfs = "现金";
        in.deposit = deposit;
        // The session time lies thirty days back, so registration dates come before the
        // operations.
        const mc::Session s{"0001", "王收银", "管理员", {}, {}, QDateTime::currentDateTime().addDays(-30)};
        return mc::members::registerMember(db(), s, {0, 2}, in).value.pid;
    }
    QVariant member(int pid, const char* column)
    {
        // The column name is spliced into the SQL, so only literal column names are passed to it.
        return scalar(db(), QStringLiteral("select %1 from membercurlist where pid = ?").arg(column), {pid});
    }
    template <typename T>
    T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Shows the window, waits for its opening step, clicks its save button answering every box OK.
    QStringList save(QDialog& w, int boxes)
    {
        w.show();
        // The 150 ms wait lets the event loop run the window's opening step before save. boxes is
        // how many OK answers are armed for the boxes the save brings up.
        QTest::qWait(150);
        auto texts = mctest::answerMessageBoxes(QList<QMessageBox::StandardButton>(boxes, QMessageBox::Ok));
        child<QPushButton>(&w, "saveButton")->click();
        return *texts;
    }

    std::optional<mctest::ScratchDatabase> scratch;
    mc::SettingsCache saved;
    int gold = 0, discount = 0, uses = 0;
};

TEST_F(MemberOperationWindows, TopUpShowsTheCreditAndSaves)
{
    Tfrmczkcz w(db(), gold, Tfrmczkcz::Mode::TopUp);
    EXPECT_EQ(w.windowTitle(), "储值卡储值");
    auto* paid = child<QLineEdit>(&w, "paid");
    paid->setText("100");
    emit paid->editingFinished();
    // 100 paid times the multiplier 1.2 gives 120.00 credited. The box stays disabled because
    // class 0001 does not allow a typed credit.
    EXPECT_EQ(child<QLineEdit>(&w, "credited")->text(), "120.00");
    EXPECT_FALSE(child<QLineEdit>(&w, "credited")->isEnabled());
    child<QComboBox>(&w, "jkfs")->setCurrentText("银行");
    const QStringList texts = save(w, 2);
    EXPECT_EQ(texts, QStringList({"确认给该卡充值吗?实缴金额100\n存入卡内金额120.00", "存款完成"}));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // 120 already on the card plus 120 credited makes 240; the 100 paid goes to the account chosen
    // in jkfs.
    EXPECT_DOUBLE_EQ(member(gold, "curmoney").toDouble(), 240);
    EXPECT_DOUBLE_EQ(scalar(db(), "select curye from gszh where zhname = '银行'").toDouble(), 100);
}

TEST_F(MemberOperationWindows, TopUpWritesTheCardItReadWithTheNewBalance)
{
    // In card mode 2 the window takes the card through setCardRead and writes the new balance
    // through the writer given to setCardWriter.
    mc::cardMode = 2;
    Tfrmczkcz w(db(), gold, Tfrmczkcz::Mode::TopUp);
    w.setCardRead({"88001", "120.00"});
    std::optional<mc::devices::IcCardData> written;
    w.setCardWriter([&](const mc::devices::IcCardData& d) {
        written = d;
        return true;
    });
    EXPECT_EQ(child<QLineEdit>(&w, "cardBalance")->text(), "120.00");
    child<QLineEdit>(&w, "paid")->setText("10");
    save(w, 2);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->cardNumber, "88001");
    // 120 read from the card plus 10 × 1.2 gives 132.
    EXPECT_DOUBLE_EQ(written->value, 132);
    // knye keeps the balance that was read from the card before the top-up.
    EXPECT_DOUBLE_EQ(scalar(db(), "select knye from memberxx where zmfs = '存款'").toDouble(), 120);
}

TEST_F(MemberOperationWindows, WithdrawalRefusesACardThatIsNotStoredValueOnOpening)
{
    Tfrmczkcz w(db(), discount, Tfrmczkcz::Mode::Withdraw);
    EXPECT_EQ(w.windowTitle(), "会员取款");
    // The refusal comes during the opening step, so the answer is armed before show and the wait
    // is longer than save's.
    auto texts = mctest::answerMessageBoxes({QMessageBox::Ok});
    w.show();
    QTest::qWait(300);
    EXPECT_EQ(*texts, QStringList{"该卡不是储值卡，无法取款"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(child<QComboBox>(&w, "jkfs")->isVisibleTo(&w));
}

// Renewal from the ten-use class 0005 to the twenty-use class 0006.
TEST_F(MemberOperationWindows, RenewalToAnotherClassAddsItsUses)
{
    Tfrmmemberxk w(db(), uses);
    auto* cls = child<QComboBox>(&w, "xklx");
    EXPECT_EQ(cls->currentData().toString(), "0005");
    cls->setCurrentIndex(cls->findData("0006"));
    // setCurrentIndex does not emit activated, so the signal is sent as a user's choice would send
    // it.
    emit cls->activated(cls->currentIndex());
    EXPECT_EQ(child<QLineEdit>(&w, "kf")->text(), "500.00");
    child<QLineEdit>(&w, "yhje")->setText("50");
    // The fee 500.00 less the 50 discount leaves 450.00 to pay.
    EXPECT_EQ(child<QLineEdit>(&w, "ssje")->text(), "450.00");
    const QStringList texts = save(w, 2);
    EXPECT_EQ(texts, QStringList({"确认给该卡续卡吗?", "续卡完成"}));
    // The 10 remaining uses plus class 0006's 20 make 30, and the member moves to 0006.
    EXPECT_EQ(member(uses, "curcs").toInt(), 30);
    EXPECT_EQ(member(uses, "cardno").toString(), "0006");
}

TEST_F(MemberOperationWindows, CardChangeTakesTheTypedNumber)
{
    Tfrmchangecard w(db(), gold);
    // The amount starts at class 0001's card change fee of 10.
    EXPECT_EQ(child<QLineEdit>(&w, "ssje")->text(), "10.00");
    child<QLineEdit>(&w, "hcardno")->setText("99001");
    const QStringList texts = save(w, 1);
    EXPECT_EQ(texts, QStringList{"换卡完成"});
    EXPECT_EQ(member(gold, "truecard").toString(), "99001");
}

TEST_F(MemberOperationWindows, CancellationProposesTheRefundOfTheTickedBoxes)
{
    Tfrmmemberzx w(db(), gold);
    child<QCheckBox>(&w, "refundDeposit")->click();
    EXPECT_EQ(child<QLineEdit>(&w, "amount")->text(), "20.00");
    child<QCheckBox>(&w, "refundBalance")->click();
    // Ticking the balance as well adds 120 / 1.2 = 100 to the deposit of 20, giving 120.00.
    EXPECT_EQ(child<QLineEdit>(&w, "amount")->text(), "120.00");
    const QStringList texts = save(w, 2);
    EXPECT_EQ(texts, QStringList({"确认将注销该卡吗?", "注销完成"}));
    // The cancelled member's number gets the a1 suffix, which frees the plain number.
    EXPECT_EQ(member(gold, "memberno").toString(), "000123a1");
    EXPECT_DOUBLE_EQ(member(gold, "curmoney").toDouble(), 0);
}

TEST_F(MemberOperationWindows, EveryOperationIsRegisteredForMemberManagement)
{
    // Each of the five operations must have exactly one window registered.
    mc::members::registerMemberOperationWindows();
    using mc::members::MemberOperation;
    for (MemberOperation op : {MemberOperation::TopUp, MemberOperation::Withdraw, MemberOperation::Renew,
                               MemberOperation::ChangeCard, MemberOperation::Cancel})
        EXPECT_TRUE(mc::members::memberOperationWindows().count(op) == 1);
}

}  // namespace
