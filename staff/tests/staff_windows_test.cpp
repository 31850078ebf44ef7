// The staff and wage windows on the offscreen platform, each driven through its main path.

#include "attendance_workbook.h"
#include "database.h"
#include "frmdepart.h"
#include "frmgzjs.h"
#include "frmgzjsset.h"
#include "frmkqjg.h"
#include "frmxstj.h"
#include "frmyg.h"
#include "frmygclass.h"
#include "frmygjbgz.h"
#include "frmyglr.h"
#include "globals.h"
#include "modal_answer.h"
#include "modal_steps.h"
#include "scratch_database.h"
#include "staff_windows.h"
#include "window_registry.h"

#include <QCheckBox>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using mc::db::exec;
using mc::db::scalar;
using mctest::answerMessageBoxes;
using Button = QMessageBox::StandardButton;

namespace {

// Runs on SQLite only and creates a fresh scratch database for each test. The seed has ygws 4, one
// staff type, two top-level departments, the administrator and two staff members, 0001 and 0002.
class StaffWindows : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.emplace(mctest::Engine::Sqlite);
        // Windows read the operator from these globals rather than from a session.
        mc::operatorCode = "735146";
        mc::operatorName = "系统管理员";
        exec(db(), "insert into sysset(ygws, jeblxs, gzqsr) values(4, 2, 1)");
        exec(db(), "insert into zl_dep(dep_id, dep_name, dep_sid) values('01', '美发部', ''), ('02', '前台', '')");
        exec(db(), "insert into ygclass(yglbcode, yglb, tcdx, xstc) values('A', '美发师', '按个人提成', 10)");
        exec(db(), "insert into gsyg(ygid, ygname, dep_id, yglb, ygjbgz) values('735146', '系统管理员', '', '管理员', 0), "
                   "('0001', '张三', '01', '美发师', 3000), ('0002', '李四', '02', '美发师', 2000)");
    }
    QSqlDatabase db() const { return scratch->db(); }
    // Looks a widget up by object name. A missing widget fails the test with its name, but null is
    // still returned, so the caller must not go on using it blindly.
    template <typename T>
    T* child(QWidget& w, const char* name)
    {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Kept optional so that the database is built in SetUp and dropped together with the fixture.
    std::optional<mctest::ScratchDatabase> scratch;
};

}  // namespace

TEST_F(StaffWindows, DepartmentsAreAddedAndDeletedAsATree)
{
    Tfrmdepart window(db(), Tfrmdepart::Mode::Maintenance);
    QTreeWidget* tree = window.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // Selecting 美发部 [01] and adding a child gives 0101. The tree shows it as name[code] and makes
    // the new node current.
    tree->setCurrentItem(tree->topLevelItem(0));
    window.addDepartment(mc::staff::Placement::Child, "一组");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "一组[0101]");
    EXPECT_EQ(tree->currentItem()->text(0), "一组[0101]");
    // Sibling is measured from the current node 0101, so the new department becomes 0102 under 01.
    window.addDepartment(mc::staff::Placement::Sibling, "二组");
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), "二组[0102]");

    tree->setCurrentItem(tree->topLevelItem(0));
    // Queues Yes for the confirmation and Ok for the result box; the returned list collects the
    // texts that were shown.
    const auto texts = answerMessageBoxes({Button::Yes, Button::Ok});
    window.deleteSelected();
    EXPECT_EQ(*texts, (QStringList{"确认删除美发部[01]及其所属部门", "删除成功"}));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    // 01 and its two new children are gone, so only 02 is left in both the tree and the table.
    EXPECT_EQ(scalar(db(), "select count(*) from zl_dep").toInt(), 1);

    // As a picker a double-click hands the department back.
    mctest::onNextModal<Tfrmdepart>([](Tfrmdepart* picker) {
        QTreeWidgetItem* node = picker->tree()->topLevelItem(0);
        emit picker->tree()->itemDoubleClicked(node, 0);
    });
    // pick opens the window as a modal picker. The callback queued above double-clicks the only
    // top node left, 02, and pick hands it back.
    const auto picked = Tfrmdepart::pick(db(), nullptr);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->code, "02");
}

TEST_F(StaffWindows, StaffTypesAreTypedIntoTheGrid)
{
    Tfrmygclass window(db());
    QTableWidget* grid = window.grid();
    ASSERT_EQ(grid->rowCount(), 1);
    // Adding appends a second, unsaved row. Delete stays disabled until that row has been saved.
    window.addClick();
    EXPECT_FALSE(child<QPushButton>(window, "btnDelete")->isEnabled());
    grid->item(1, 0)->setText("B2");
    const auto refused = mctest::answerNextMessageBox();
    // A code with no name is refused with a message box and nothing is stored.
    EXPECT_FALSE(window.saveClick());
    EXPECT_EQ(*refused, "必须录入类别名称");
    grid->item(1, 1)->setText("收银员");
    EXPECT_TRUE(window.saveClick());
    EXPECT_EQ(scalar(db(), "select yglb from ygclass where yglbcode = 'B2'").toString(), "收银员");
    EXPECT_TRUE(child<QPushButton>(window, "btnDelete")->isEnabled());
}

TEST_F(StaffWindows, TheEntryDialogFillsBirthdayAndCodeAndSaves)
{
    Tfrmyglr dialog(db());
    // A 17-character number triggers the length message when the field is left.
    child<QLineEdit>(dialog, "sfz")->setText("12345619900307123");
    const auto wrongLength = mctest::answerNextMessageBox();
    dialog.idNumberLeft();
    EXPECT_EQ(*wrongLength, "身份证号录入位数不正确");
    child<QLineEdit>(dialog, "sfz")->setText("123456199003071234");
    // With 18 characters the birthday field is filled from the number.
    dialog.idNumberLeft();
    EXPECT_EQ(child<QDateEdit>(dialog, "birthday")->date(), QDate(1990, 3, 7));
    // Ticking the automatic code gives 0003, the next number after 0001 and 0002 padded to ygws 4;
    // the administrator is not counted.
    child<QCheckBox>(dialog, "autoCode")->setChecked(true);
    EXPECT_EQ(child<QLineEdit>(dialog, "ygid")->text(), "0003");
    child<QLineEdit>(dialog, "ygname")->setText("王五");
    // Typing a department code fills the name label from zl_dep.
    child<QLineEdit>(dialog, "dep_id")->setText("02");
    EXPECT_EQ(child<QLabel>(dialog, "depName")->text(), "前台");
    child<QComboBox>(dialog, "yglb")->setCurrentText("美发师");
    // Saving and adding keeps the department and the type and moves on to the next code, 0004.
    ASSERT_TRUE(dialog.saveAndAddClick());
    EXPECT_EQ(scalar(db(), "select birthday is not null from gsyg where ygid = '0003'").toInt(), 1);
    // The next row keeps the department and type and takes the next code.
    EXPECT_EQ(child<QLineEdit>(dialog, "ygid")->text(), "0004");
    EXPECT_EQ(child<QLineEdit>(dialog, "dep_id")->text(), "02");
    const auto missingName = mctest::answerNextMessageBox();
    EXPECT_FALSE(dialog.saveClick());
    EXPECT_EQ(*missingName, "员工姓名必须录入");
}

TEST_F(StaffWindows, TheStaffListFollowsTheDepartmentAndDeletes)
{
    Tfrmyg window(db());
    // Lists the two staff members; the administrator is left out.
    EXPECT_EQ(window.list()->rowCount(), 2);  // not the administrator
    QTreeWidgetItem* root = window.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), "所有部门");
    // Child 1 of the root is 前台 [02], so only 李四 is shown.
    emit window.tree()->itemClicked(root->child(1), 0);
    ASSERT_EQ(window.list()->rowCount(), 1);
    EXPECT_EQ(window.list()->shownValue(0, "ygname").toString(), "李四");
    window.list()->select("ygid", "0002");
    const auto texts = answerMessageBoxes({Button::Yes});
    window.deleteClick();
    EXPECT_EQ(*texts, QStringList{"确认删除当前纪录"});
    EXPECT_EQ(window.list()->rowCount(), 0);
    // The deleted row is gone; the administrator and 张三 remain.
    EXPECT_EQ(scalar(db(), "select count(*) from gsyg").toInt(), 2);
}

TEST_F(StaffWindows, BaseWagesAreFoundAndStored)
{
    Tfrmygjbgz window(db());
    child<QLineEdit>(window, "ygname")->setText("李");
    // Finding by part of a name gives only 李四.
    window.findClick();
    ASSERT_EQ(window.list()->rowCount(), 1);
    window.list()->select("ygid", "0002");
    child<QLineEdit>(window, "ygjbgz")->setText("2600.5");
    // Saving stores the amount and refreshes the list row to the new value.
    ASSERT_TRUE(window.saveClick());
    EXPECT_DOUBLE_EQ(scalar(db(), "select ygjbgz from gsyg where ygid = '0002'").toDouble(), 2600.5);
    EXPECT_EQ(window.list()->shownValue(0, "ygjbgz").toDouble(), 2600.5);
}

TEST_F(StaffWindows, WageSettingsAreSavedWithTheRates)
{
    Tfrmgzjsset dialog(db());
    // Method 2 is the one that needs a uniform rate, so an empty tcbl is refused.
    child<QComboBox>(dialog, "gztcjsff")->setCurrentIndex(2);
    child<QLineEdit>(dialog, "tcbl")->clear();
    const auto refused = mctest::answerNextMessageBox();
    EXPECT_FALSE(dialog.saveClick());
    EXPECT_EQ(*refused, "提成比例不能为空，该项在选择按个人销售统一比例必须录入");
    child<QLineEdit>(dialog, "tcbl")->setText("5");
    child<QComboBox>(dialog, "gzqsr")->setCurrentText("26");
    child<QLineEdit>(dialog, "cqt")->setText("100");
    const auto saved = mctest::answerNextMessageBox();
    EXPECT_TRUE(dialog.saveClick());
    EXPECT_EQ(*saved, "保存完成");
    QSqlQuery s = exec(db(), "select gztcjsff, tcbl, gzqsr from sysset");
    ASSERT_TRUE(s.next());
    // The combo index is what gets stored, not the shown text.
    EXPECT_EQ(s.value(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(s.value(1).toDouble(), 5);
    EXPECT_EQ(s.value(2).toInt(), 26);
    // The attendance amount goes to the kqgz table, not to sysset.
    EXPECT_DOUBLE_EQ(scalar(db(), "select cqt from kqgz").toDouble(), 100);
}

TEST_F(StaffWindows, AttendanceIsImportedFromTheChosenWorkbook)
{
    QTemporaryDir dir;
    // Points the application path at the temporary folder, so the settings file this window uses
    // stays inside the test.
    mc::appPath = dir.path() + "/";  // sysset.ini of this test
    const QString file = dir.filePath("kq.xlsx");
    // A header row and one attendance row; 张三 is given the number 1.
    stafftest::writeAttendanceXlsx(file, {{"编号", "姓名", "出勤"}, {"1", "张三", "22"}});
    Tfrmkqjg window(db());
    window.monthBar()->setMonth({2026, 11});
    EXPECT_EQ(child<QLabel>(window, "period")->text(), "2026-11-01 至 2026-11-30");
    window.setFile(file);
    const auto texts = answerMessageBoxes({Button::Yes, Button::Ok});
    window.importClick();
    EXPECT_EQ(*texts, (QStringList{"确认导入考勤文件作为2026年11月的考勤记录?", "导入成功"}));
    ASSERT_EQ(window.list()->rowCount(), 1);
    // The imported row is shown under the stored code 0001.
    EXPECT_EQ(window.list()->shownValue(0, "ygid").toString(), "0001");
    EXPECT_EQ(child<QLabel>(window, "status")->text(), "考勤已导入，可修改");
}

TEST_F(StaffWindows, WagesAreCalculatedAdjustedAndConfirmed)
{
    Tfrmgzjs window(db());
    window.monthBar()->setMonth({2026, 11});
    // Before the calculation the month is open and cannot yet be confirmed.
    EXPECT_EQ(child<QLabel>(window, "status")->text(), "未生成，可修改");
    EXPECT_FALSE(child<QPushButton>(window, "btnConfirm")->isEnabled());
    const auto texts = answerMessageBoxes({Button::Yes, Button::Ok});
    window.calculateClick();
    EXPECT_EQ(*texts, (QStringList{"确认计算该月份工资?", "生成完成"}));
    ASSERT_EQ(window.sheet()->rowCount(), 2);
    window.sheet()->select("ygid", "0002");
    child<QLineEdit>(window, "otjl")->setText("100.5");
    window.adjustClick();
    // 李四 has a base wage of 2000; adding 100.5 gives 2100.5, and 2100 is what is stored.
    EXPECT_DOUBLE_EQ(scalar(db(), "select sfgz from gzjsjg where ygid = '0002'").toDouble(), 2100);  // 2100.5 → even
    const auto confirmed = answerMessageBoxes({Button::Ok});
    window.confirmClick();
    EXPECT_EQ(*confirmed, QStringList{"已确认"});
    EXPECT_EQ(child<QLabel>(window, "status")->text(), "已确认");
    EXPECT_FALSE(child<QPushButton>(window, "btnConfirm")->isEnabled());
    // After confirming, the month is locked, so both confirm and adjust are disabled.
    EXPECT_FALSE(child<QPushButton>(window, "btnAdjust")->isEnabled());
}

TEST_F(StaffWindows, StaffSalesTotalsNeedAKindAndDrawTheChart)
{
    exec(db(), "insert into spclass(classno, classname) values('01', '护理')");
    exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj) values('01', 'H1', '精洗', 100, 30)");
    // One settled, not voided voucher of 100 by 0001, with one H1 line whose cost is 30.
    exec(db(), "insert into memberxx(memberno, zmfs, xfdh, xfje, issk, iszf, skdate, ygid) values"
               "('0000', '消费', 'x1', 100, ?, ?, '2026-11-05 10:00:00', '0001')",
         {true, false});
    exec(db(), "insert into xfsp(xfno, spno, spname, spnum, spzj, cbdj, jsdate, ygid, ygname) values"
               "('x1', 'H1', '精洗', 1, 100, 30, '2026-11-05 10:00:00', '0001', '张三')");
    Tfrmxstj window(db());
    window.setDates(QDate(2026, 11, 1), QDate(2026, 11, 30));
    window.queryClick();
    EXPECT_EQ(window.details()->rowCount(), 1);
    const auto refused = mctest::answerNextMessageBox();
    // Totals are refused until a kind is chosen.
    EXPECT_FALSE(window.totalsClick());
    EXPECT_EQ(*refused, "请选择统计类型");
    window.chooseTotals(0);
    ASSERT_TRUE(window.totalsClick());
    ASSERT_EQ(window.totals()->rowCount(), 1);
    // Kind 0 totals by staff member; the margin is 100 − 30 = 70.
    EXPECT_DOUBLE_EQ(window.totals()->shownValue(0, "ml").toDouble(), 70);
    // Margin and quantity, one line each.
    window.chart()->setKind(mc::ui::QueryChart::Kind::Line);
    EXPECT_EQ(window.chart()->chart()->series().size(), 2);
}

TEST_F(StaffWindows, EveryMenuItemOpensItsWindowOnTheAccountSet)
{
    // The registered windows open the account connection on their own, so it is pointed at the
    // scratch file first and closed at the end.
    mc::db::openSqlite(mc::db::accountConnection, scratch->sqliteFile());
    mc::staff::registerWindows();
    const std::pair<const char*, const char*> items[] = {
        {"B1", "frmdepart"}, {"N17", "frmygclass"}, {"R1", "frmyg"},  {"J5", "frmygjbgz"},
        {"T3", "frmgzjsset"}, {"K1", "frmkqjg"},    {"G3", "frmgzjs"}, {"T5", "frmxstj"},
    };
    for (const auto& [item, window] : items) {
        const mc::WindowEntry* entry = mc::registeredWindow(QString::fromLatin1(item));
        ASSERT_NE(entry, nullptr) << item;
        // Each window is built with no parent and deleted at the end of its loop step.
        std::unique_ptr<QWidget> opened(entry->create(nullptr));
        EXPECT_EQ(opened->objectName(), QString::fromLatin1(window)) << item;
    }
    mc::db::closeConnection(mc::db::accountConnection);
}
