// 会员自动升级设置 driven as an operator would: add a rule with the class pickers, a refused
// save, the saved rule in the grid.

#include "database.h"
#include "frmautosj.h"
#include "globals.h"
#include "modal_steps.h"
#include "pickers.h"
#include "query_kit.h"
#include "scratch_database.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Picks `cardno` in the next card class picker, as its 选择 button would.
void pickNext(QToolButton* dots, const QString& cardno, const QString& name)
{
    // The handler must be armed before the click because the picker runs modally from the button.
    // It fills the shared picked number and name that the window reads after exec, then accepts.
    mctest::onNextModal<Tfrmcardclassxz>([cardno, name](Tfrmcardclassxz* picker) {
        mc::pickedNumber = cardno;
        mc::pickedName = name;
        picker->accept();
    });
    dots->click();
}

// Class 0003 is of another kind than 0001, so the first save is refused. Switching the target to
// 0002, of the same kind as 0001, lets the same edit save without starting again.
TEST(AutosjWindow, AddsARuleThroughThePickersAndRefusesAMixedOne)
{
    mctest::ScratchDatabase scratch(mctest::Engine::Sqlite);
    mc::db::exec(scratch.db(), QStringLiteral("insert into cardclass (cardno, cardname, classname) values "
                                              "('0001', '普通储值卡', '储值卡'), ('0002', '金卡', '储值卡'), "
                                              "('0003', '折扣卡', '折扣卡')"));
    Tfrmautosj window(scratch.db());
    window.show();
    auto* add = window.findChild<QPushButton*>(QStringLiteral("add"));
    auto* save = window.findChild<QPushButton*>(QStringLiteral("save"));
    // With no rules yet there is no selected row, so save and delete both start disabled.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("delete"))->isEnabled());

    add->click();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(add->isEnabled());
    pickNext(window.findChild<QToolButton*>(QStringLiteral("pickcardno")), QStringLiteral("0001"), QStringLiteral("普通储值卡"));
    pickNext(window.findChild<QToolButton*>(QStringLiteral("picksjhcardno")), QStringLiteral("0003"), QStringLiteral("折扣卡"));
    window.findChild<QLineEdit*>(QStringLiteral("sjjf"))->setText(QStringLiteral("300"));
    // Collects the texts of the message boxes and answers each with Ok, so the refusal does not
    // block the test.
    auto refused = mctest::answerMessageBoxes({QMessageBox::Ok});
    save->click();
    EXPECT_EQ(*refused, QStringList{QStringLiteral("不是同一大类的卡类型不能使用升级")});
    // A refused save writes nothing and keeps the window in editing.
    EXPECT_EQ(window.view()->rowCount(), 0);
    EXPECT_TRUE(save->isEnabled());  // still editing

    // Only the target changes; the source and the points typed earlier are kept.
    pickNext(window.findChild<QToolButton*>(QStringLiteral("picksjhcardno")), QStringLiteral("0002"), QStringLiteral("金卡"));
    window.findChild<QCheckBox*>(QStringLiteral("clearjf"))->setChecked(true);
    save->click();
    ASSERT_EQ(window.view()->rowCount(), 1);
    EXPECT_EQ(window.view()->shownValue(0, QStringLiteral("sjhcardname")).toString(), QStringLiteral("金卡"));
    EXPECT_EQ(window.view()->shownValue(0, QStringLiteral("sjjf")).toInt(), 300);
    EXPECT_TRUE(window.view()->shownValue(0, QStringLiteral("clearjf")).toBool());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("delete"))->isEnabled());
    // The field named cardno shows the class name, not its number, which the window keeps apart.
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("cardno"))->text(), QStringLiteral("普通储值卡"));
    if (qEnvironmentVariableIsSet("MC_AUTOSJ_SHOT"))  // a picture of the window, for looking at
        window.grab().save(qEnvironmentVariable("MC_AUTOSJ_SHOT"));
}

}  // namespace
