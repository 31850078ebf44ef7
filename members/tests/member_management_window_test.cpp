// Member management, its edit window and the combined query, driven as an operator would.

#include "database.h"
#include "frmmembergl.h"
#include "frmmemberedit.h"
#include "frmmemberzhcx.h"
#include "frmpassword.h"
#include "globals.h"
#include "member_display_fields.h"
#include "modal_answer.h"
#include "modal_steps.h"
#include "query_kit.h"
#include "registration.h"
#include "scratch_database.h"
#include "settings_cache.h"
#include "utils/password.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using mc::db::exec;
using mc::db::scalar;
using namespace mc::members;
using mctest::EngineTest;

namespace {

// A fixture, run once for each database engine, that drives the member management window, the
// member edit window and the combined query window as an operator would. SetUp seeds a cash
// account and two card classes, one stored-value and one discount. It registers three members
// through registerMember and marks the third cancelled directly in membercurlist. Tests type into
// the windows' children and click them, then compare the grid, which buttons are enabled, the
// message box texts and the stored rows. The operator identity, the settings cache and the
// registry of member operation windows are global, so TearDown resets all three.
class MemberWindows : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base fixture skipped this engine there is no database to seed, so nothing else
        // runs.
        if (IsSkipped())
            return;
        mc::operatorCode = "0001";
        mc::operatorName = "王收银";
        // The whole cache is copied so TearDown can put back every field, not only memberws.
        saved = mc::settings;
        mc::settings.memberws = 8;
        mc::db::addBuiltInMemberFields(db());
        exec(db(), "insert into gszh(zhname, curye) values('现金', 0)");
        // Class 0001 is the stored-value kind and 0002 the discount kind; the first test relies on
        // top-up being enabled only for members of 0001.
        exec(db(), "insert into cardclass(cardno, cardname, classname, czqs, cardyf, cardts, cardcs) "
                   "values('0001', '金卡', '储值卡', 1, 12, 0, 0), ('0002', '银卡', '折扣卡', 1, 12, 0, 0)");
        // Only member 12 has a password, so only it brings up the password prompt in the loss
        // test.
        add("12", "张三", "0001", "123");
        add("13", "李四", "0002");
        add("14", "王五", "0001");
        // Member 14 is cancelled in the table itself, so the plain query leaves it out and only
        // the combined query on cardstatus lists it.
        exec(db(), "update membercurlist set cardstatus = '注销' where memberno = '00000014'");
    }
    void TearDown() override
    {
        mc::settings = saved;
        mc::operatorCode.clear();
        mc::operatorName.clear();
        // The registry outlives the window, so the top-up callback registered in the first test
        // would otherwise still answer in later tests.
        memberOperationWindows().clear();
    }
    // Registers through the production path with a fixed session. The numbers come back padded to
    // eight digits, as the queries on '00000014' show. An ASSERT inside this void helper ends only
    // the helper, not the calling SetUp.
    void add(const QString& memberno, const QString& name, const QString& cardno, const QString& password = {})
    {
        RegistrationInput in;
        in.memberno = memberno;
        in.truecard = "C" + memberno;
        in.membername = name;
        in.cardno = cardno;
        in.khjkfs = "现金";
        in.password = password;
        in.deposit = "10";
        mc::Session s{"0001", "王收银", "管理员", {}, {}, QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
        ASSERT_TRUE(registerMember(db(), s, RegistrationSettings{8, 2}, in).ok);
    }
    template <typename T>
    T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(name);
        // EXPECT rather than ASSERT, so the failure names the missing object and the test goes on
        // with the null it returns.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString click(QWidget* w, const char* button, QList<QMessageBox::StandardButton> answers = {QMessageBox::Ok})
    {
        // The answers have to be armed before the click, because the boxes open modally inside it.
        // Every box text is joined with '|', so one comparison checks the whole sequence of boxes.
        auto texts = mctest::answerMessageBoxes(answers);
        child<QPushButton>(w, button)->click();
        return texts->join(u'|');
    }
    QString status(const QString& memberno)
    {
        // Reads the saved status, not the grid, so a test can tell a saved change apart from a
        // displayed one.
        return scalar(db(), "select cardstatus from membercurlist where memberno = ?", {memberno}).toString();
    }

    mc::SettingsCache saved;
};

TEST_P(MemberWindows, ManagementFindsMembersAndGatesEachOperation)
{
    Tfrmmembergl w(db());
    w.show();
    mc::ui::QueryView* list = w.list();
    EXPECT_EQ(list->rowCount(), 0);  // opens with no query run
    EXPECT_FALSE(child<QPushButton>(&w, "editButton")->isEnabled());
    // With nothing queried, SMS answers with a refusal box instead of being disabled.
    EXPECT_EQ(click(&w, "smsButton"), "请先查询到要发送的会员");

    // The typed number is padded; the cancelled member is not listed.
    child<QLineEdit>(&w, "memberno")->setText("12");
    // The query pads the number inside the box itself, so the box then holds the eight-digit form.
    w.queryClick();
    EXPECT_EQ(child<QLineEdit>(&w, "memberno")->text(), "00000012");
    ASSERT_EQ(list->rowCount(), 1);
    child<QLineEdit>(&w, "memberno")->clear();
    w.queryClick();
    // An empty box lists every member except the cancelled 14, which leaves two rows.
    EXPECT_EQ(list->rowCount(), 2);
    // The class code column shows the class name, titled from the field settings.
    EXPECT_GE(list->model()->columnOf("cardname"), 0);

    // A stored-value member: top-up goes to the window registered for it, which gets the member.
    list->select("memberno", "00000012");
    EXPECT_TRUE(child<QPushButton>(&w, "topUpButton")->isEnabled());
    // No window is registered for top-up yet, so the click only shows the not-provided box.
    EXPECT_EQ(click(&w, "topUpButton"), "此功能尚未提供");
    qint64 opened = 0;
    // The callback gets the selected member's pid and changes movetel. Returning true lets the
    // checks below see whether the list re-ran its query and kept the same row selected.
    registerMemberOperationWindow(MemberOperation::TopUp, [&](QWidget*, qint64 pid) {
        opened = pid;
        exec(db(), "update membercurlist set movetel = '139' where pid = ?", {pid});
        return true;
    });
    child<QPushButton>(&w, "topUpButton")->click();
    EXPECT_EQ(opened, scalar(db(), "select pid from membercurlist where memberno = '00000012'").toLongLong());
    EXPECT_EQ(list->selected("memberno").toString(), "00000012");  // re-run, same member
    EXPECT_EQ(list->selected("movetel").toString(), "139");

    // A discount member cannot take money: the button is off and the refusal stays.
    list->select("memberno", "00000013");
    // Member 13 belongs to class 0002, the discount kind, so top-up turns off while renewal stays
    // on.
    EXPECT_FALSE(child<QPushButton>(&w, "topUpButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&w, "renewButton")->isEnabled());

    // Loss without a password: confirmed, then the row shows the new status in its colour.
    EXPECT_EQ(click(&w, "lossButton"), "确认将挂失该卡吗?");
    EXPECT_EQ(status("00000013"), "挂失");
    EXPECT_EQ(list->selected("cardstatus").toString(), "挂失");
    const QModelIndex cell = list->grid()->currentIndex().siblingAtColumn(0);
    // The first cell's background carries the colour the grid gives a lost card.
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xC8, 0xFF));
    EXPECT_FALSE(child<QPushButton>(&w, "lossButton")->isEnabled());
    // Cancel on the restore confirmation must leave the lost status stored.
    EXPECT_EQ(click(&w, "restoreButton", {QMessageBox::Cancel}), "确认将取消挂失该卡吗?");
    EXPECT_EQ(status("00000013"), "挂失");

    // The tree's class node lists its class; the combined query lists cancelled members too.
    auto* tree = child<QTreeWidget>(&w, "classTree");
    // Class nodes are labelled with the class name followed by its code in brackets, and the
    // search goes through every level of the tree.
    const auto classes = tree->findItems("银卡[0002]", Qt::MatchRecursive);
    ASSERT_EQ(classes.size(), 1);
    // Emitting the signal stands for a click on the node; it filters the list to class 0002, which
    // only member 13 belongs to.
    emit tree->itemClicked(classes.first(), 0);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->shownValue(0, "memberno").toString(), "00000013");
    // The conditions have the same form the combined query window hands back.
    w.showCombined({{"cardstatus", "=", "注销"}});
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_FALSE(child<QPushButton>(&w, "cancelButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&w, "topUpButton")->isEnabled());
    // For the cancelled member, cancel and top-up are off and edit stays on.
    EXPECT_TRUE(child<QPushButton>(&w, "editButton")->isEnabled());
    // Withdrawal stays on for a cancelled stored-value member, and refuses.
    EXPECT_EQ(click(&w, "withdrawButton"), "该会员已经注销!");

    // 字段管理: the grid takes the display settings when their window closes, empty until queried.
    child<QPushButton>(&w, "fieldsButton")->click();
    QWidget* settings = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "frmsfield" && top->isVisible())
            settings = top;
    ASSERT_NE(settings, nullptr);
    EXPECT_GE(w.list()->model()->columnOf("sex"), 0);
    // The change is made while the settings window is still open; the grid picks up the display
    // settings only when that window closes.
    exec(db(), "update selffields set isxs = ? where fieldname = 'sex'", {false});
    settings->close();
    QTest::qWait(20);  // the settings window goes with the next turn of the event loop
    EXPECT_LT(w.list()->model()->columnOf("sex"), 0);
    EXPECT_EQ(w.list()->rowCount(), 0);
}

TEST_P(MemberWindows, LossAsksForTheMembersPasswordBeforeSaving)
{
    Tfrmmembergl w(db());
    w.show();
    child<QLineEdit>(&w, "memberno")->setText("12");
    w.queryClick();
    ASSERT_EQ(w.list()->rowCount(), 1);
    // Three prompts: two wrong passwords, then the right one.
    auto typed = std::make_shared<QStringList>(QStringList{"9", "99", "123"});
    // The handler re-arms itself before clicking BitBtn1, because each wrong password brings up a
    // fresh prompt. After the third answer the list is empty and nothing is re-armed. It is
    // captured by reference so it can name itself, and it stays alive until the click returns.
    std::function<void(Tfrmpassword*)> answer = [typed, &answer](Tfrmpassword* prompt) {
        prompt->findChild<QLineEdit*>()->setText(typed->takeFirst());
        if (!typed->isEmpty())
            mctest::onNextModal<Tfrmpassword>(answer);
        prompt->findChild<QPushButton*>("BitBtn1")->click();
    };
    mctest::onNextModal<Tfrmpassword>(answer);
    EXPECT_EQ(click(&w, "lossButton"), "确认将挂失该卡吗?");
    // All three answers were taken, so the window prompted again after each wrong one.
    EXPECT_TRUE(typed->isEmpty());
    EXPECT_EQ(status("00000012"), "挂失");

    // A cancelled prompt ends it quietly, nothing changed.
    mctest::onNextModal<Tfrmpassword>([](Tfrmpassword* prompt) { prompt->reject(); });
    EXPECT_EQ(click(&w, "restoreButton"), "确认将取消挂失该卡吗?");
    EXPECT_EQ(status("00000012"), "挂失");
}

TEST_P(MemberWindows, EditKeepsThePasswordAndAsksBeforeDroppingChanges)
{
    const qint64 pid = scalar(db(), "select pid from membercurlist where memberno = '00000012'").toLongLong();
    Tfrmmemberedit w(db(), pid);
    w.show();
    EXPECT_EQ(child<QLineEdit>(&w, "membername")->text(), "张三");
    // The box shows no stored password, yet the save below must keep the encoded value of "123".
    EXPECT_TRUE(child<QLineEdit>(&w, "memberpwd")->text().isEmpty());
    auto* name = child<QLineEdit>(&w, "membername");
    name->setText("张三丰");
    // setText does not emit textEdited, so the signal is sent by hand to mark the window as
    // changed.
    emit name->textEdited(name->text());  // as typing does
    // Closing with a change asks; Cancel keeps the window open.
    auto asked = mctest::answerNextMessageBox(QMessageBox::Cancel);
    w.reject();
    EXPECT_EQ(*asked, "确认不保存直接退出吗?");
    EXPECT_TRUE(w.isVisible());

    name->clear();
    auto refused = mctest::answerNextMessageBox();
    // Each refused save shows exactly one box, so one OK answer is armed before each call.
    w.saveClick();
    EXPECT_EQ(*refused, "姓名必须录入");
    auto* birthday = child<QLineEdit>(&w, "birthday");
    // The format is right, but the day does not exist in February, so the save is refused.
    birthday->setText("1990-02-30");
    refused = mctest::answerNextMessageBox();
    w.saveClick();
    EXPECT_EQ(*refused, "生日录入错误");
    birthday->setText("1990-02-28");
    name->setText("张三丰");
    w.saveClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(db(), "select membername from membercurlist where pid = ?", {pid}).toString(), "张三丰");
    // The password column still holds the encoding of the registration password, unchanged by the
    // edit.
    EXPECT_EQ(scalar(db(), "select memberpwd from membercurlist where pid = ?", {pid}).toString(), mc::encodepwd("123"));
    EXPECT_EQ(mc::db::toDateTime(scalar(db(), "select birthday from membercurlist where pid = ?", {pid})).date(),
              QDate(1990, 2, 28));
}

TEST_P(MemberWindows, CombinedQueryChecksValuesAndHandsBackConditions)
{
    Tfrmmemberzhcx w(db());
    w.show();
    child<QCheckBox>(&w, "curmoneyTick")->setChecked(true);
    child<QComboBox>(&w, "curmoneyOp")->setCurrentText(">=");
    child<QLineEdit>(&w, "curmoney")->setText("5.");
    child<QLineEdit>(&w, "curmoney")->setText("1.2.3");
    // "1.2.3" has two points, so OK refuses it and no conditions are handed back.
    EXPECT_EQ(click(&w, "okButton"), "查询余额输入不正确");
    EXPECT_FALSE(w.conditions());
    // Add with no field chosen is refused before any value is looked at.
    EXPECT_EQ(click(&w, "addButton"), "字段必须选择");

    child<QLineEdit>(&w, "curmoney")->setText("5");
    child<QCheckBox>(&w, "gzdwTick")->setChecked(true);
    // The quote and the percent sign must come back as the value just as typed, paired with like.
    child<QLineEdit>(&w, "gzdw")->setText("O'Neil 100%");
    child<QPushButton>(&w, "okButton")->click();
    ASSERT_TRUE(w.conditions());
    const MemberConditions c = *w.conditions();
    // Only the ticked boxes become conditions, two here, in the order curmoney then gzdw.
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].column, "curmoney");
    EXPECT_EQ(c[0].op, ">=");
    EXPECT_EQ(c[0].value, "5");
    EXPECT_EQ(c[1].column, "gzdw");
    EXPECT_EQ(c[1].op, "like");
    EXPECT_EQ(c[1].value, "O'Neil 100%");
}

}  // namespace

// The parameterised cases above run once for each engine through this.
MC_ENGINES(MemberWindows);
