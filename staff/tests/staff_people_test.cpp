// Departments, staff types and staff on both engines: the numbering of each level, a full level,
// deleting a branch, ID numbers, automatic codes and the checks of the entry dialog.

#include "database.h"
#include "departments.h"
#include "scratch_database.h"
#include "staff_members.h"
#include "staff_types.h"
#include "password_hash.h"

using mc::db::exec;
using mc::db::scalar;
using namespace mc::staff;
using mctest::EngineTest;

namespace {

// Runs every test once per engine. SetUp seeds a code width of 4 and the administrator row, then
// builds the session the calls are made with.
class People : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base class skipped this engine there is no database, so nothing is seeded.
        if (IsSkipped())
            return;
        session = {"735146", "系统管理员", "管理员", {}, {}, QDateTime(QDate(2026, 12, 11), QTime(10, 0))};
        // ygws 4 is the width that addStaff pads codes to: "12" is stored as "0012".
        exec(db(), "insert into sysset(ygws) values(4)");
        // The administrator row is always present. That is why the staff count starts at 1, and
        // why the listing and the automatic codes have to pass over it.
        exec(db(), "insert into gsyg(ygid, ygname, yglb) values('735146', '系统管理员', '管理员')");
    }
    void departmentsAre(const QStringList& codes)
    {
        // Each level adds two digits, so the parent is the code without its last two: "0101" has
        // parent "01", and "01" has parent "".
        for (const QString& code : codes)
            exec(db(), "insert into zl_dep(dep_id, dep_name, dep_sid) values(?, ?, ?)",
                 {code, "部门" + code, code.left(code.size() - 2)});
    }
    QStringList codes()
    {
        QStringList list = mc::db::firstColumn(db(), "select dep_id from zl_dep");
        // Sorted, so the comparisons do not depend on the order the engine returns rows in.
        list.sort();
        return list;
    }
    StaffInput person(const QString& ygid, const QString& name)
    {
        // Department "01" and type 美发师 are preset; sfz and birthday stay empty.
        StaffInput s;
        s.ygid = ygid;
        s.ygname = name;
        s.dep_id = "01";
        s.yglb = "美发师";
        return s;
    }
    mc::Session session;
};

}  // namespace

TEST(FirstFreeNumber, TakesTheFirstGapOfTheLevel)
{
    // The result is the smallest positive number not taken: an empty level gives 1, and {2, 3}
    // gives 1.
    EXPECT_EQ(firstFreeNumber({}), 1);
    EXPECT_EQ(firstFreeNumber({1, 2, 4}), 3);
    EXPECT_EQ(firstFreeNumber({1, 2, 3}), 4);
    EXPECT_EQ(firstFreeNumber({2, 3}), 1);
    EXPECT_EQ(firstFreeNumber({1, 1, 2}), 3);  // a doubled code is counted once
}

TEST_P(People, NewDepartmentsTakeTheFirstFreeNumberOfTheirLevel)
{
    // The tree has 01 with children 0101 and 0102, 010101 below 0101, 02, and 04 with children
    // 0401 to 0403 and 040305 below 0403.
    departmentsAre({"01", "0101", "010101", "0102", "02", "04", "0401", "0402", "0403", "040305"});
    struct Case {
        QString selected;
        Placement placement;
        QString code;
    } cases[] = {
        {"", Placement::Sibling, "03"},        // top level 01 02 04
        {"0101", Placement::Sibling, "0103"},  // beside 0101: 0101 0102 taken
        {"01", Placement::Child, "0104"},      // 0101 0102 0103 now; the grandchild does not count
        {"04", Placement::Child, "0404"},      // 040305 is no child of 04
        {QString(), Placement::Sibling, "05"},  // no selection at all
    };
    // The cases run in order and each addition counts for the next: after 0103 is added, 01's
    // children are 0101 to 0103, so the next child is 0104. The name is trimmed before it is
    // stored.
    for (const Case& c : cases) {
        const auto added = addDepartment(db(), " 新部门 ", c.selected, c.placement, session);
        ASSERT_TRUE(added.ok) << added.message.toStdString();
        EXPECT_EQ(added.value.code, c.code);
        EXPECT_EQ(added.value.parent, c.code.left(c.code.size() - 2));
        EXPECT_EQ(scalar(db(), "select dep_name from zl_dep where dep_id = ?", {c.code}).toString(), "新部门");
        EXPECT_EQ(scalar(db(), "select count(*) from zl_dep where dep_id = ?", {c.code}).toInt(), 1);
    }
    // A child needs a selected department, while a sibling with no selection goes to the top
    // level.
    EXPECT_EQ(addDepartment(db(), "x", "", Placement::Child, session).message, "请先选择要操作的部门");
    EXPECT_EQ(addDepartment(db(), "  ", "01", Placement::Child, session).message, "请输入部门名称");
    // A selected code that is not in zl_dep is refused as a data error.
    EXPECT_EQ(addDepartment(db(), "x", "09", Placement::Child, session).message, "数据出现错误");
}

TEST_P(People, AFullLevelIsRefusedAndNothingIsAdded)
{
    QStringList children;
    // Fills 0101 to 0199, all 99 two-digit numbers of the level.
    for (int i = 1; i <= 99; ++i)
        children << "01" + QString::number(i).rightJustified(2, u'0');
    departmentsAre(QStringList{"01"} + children);
    const int before = scalar(db(), "select count(*) from zl_dep").toInt();
    const auto refused = addDepartment(db(), "第一百个", "01", Placement::Child, session);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "该级部门已有99个，无法再增加");
    // A sibling of 0150 falls on the same full level and gets the same refusal.
    EXPECT_EQ(addDepartment(db(), "第一百个", "0150", Placement::Sibling, session).message, refused.message);
    EXPECT_EQ(scalar(db(), "select count(*) from zl_dep").toInt(), before);
    // The level below still has room.
    EXPECT_EQ(addDepartment(db(), "小组", "0199", Placement::Child, session).value.code, "019901");
}

TEST_P(People, DeletingADepartmentTakesItsBranchAndLeavesTheStaff)
{
    departmentsAre({"01", "0101", "010101", "0102", "02", "0201"});
    // An underscore code. If the branch were matched with a LIKE prefix, deleting "0_" would also
    // take 02 and 0201.
    exec(db(), "insert into zl_dep(dep_id, dep_name, dep_sid) values('0_', '怪码', '')");
    exec(db(), "insert into gsyg(ygid, ygname, dep_id) values('0001', '王五', '0101')");
    const auto deleted = deleteDepartment(db(), "01", session);
    ASSERT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.message, "删除成功");
    // 01, 0101, 010101 and 0102 are deleted, which is 4 rows.
    EXPECT_EQ(deleted.value, 4);
    EXPECT_EQ(codes(), (QStringList{"02", "0201", "0_"}));
    // Staff in a deleted department keep their dep_id.
    EXPECT_EQ(scalar(db(), "select dep_id from gsyg where ygid = '0001'").toString(), "0101");
    // An underscore in a code is a character, not a wildcard.
    EXPECT_EQ(deleteDepartment(db(), "0_", session).value, 1);
    EXPECT_EQ(codes(), (QStringList{"02", "0201"}));
    EXPECT_EQ(deleteDepartment(db(), "07", session).message, "数据出现错误");
    EXPECT_TRUE(renameDepartment(db(), "0201", "新名", session).ok);
    EXPECT_EQ(departments(db()).last().name, "新名");
}

TEST(BirthdayOf, ReadsFifteenAndEighteenCharacterNumbers)
{
    struct Case {
        const char* sfz;
        QDate birthday;
        const char* message;
    } cases[] = {
        {"123456199003071234", QDate(1990, 3, 7), ""},
        {"123456900307123", QDate(1990, 3, 7), ""},
        {"12345620000229123X", QDate(2000, 2, 29), ""},
        {"12345619900307123", {}, "身份证号录入位数不正确"},
        {"12345619900230123X", {}, "身份证号输入错误"},
        {"123456AB0307123", {}, "身份证号输入错误"},
    };
    for (const Case& c : cases) {
        // An 18-character number holds yyyymmdd at positions 7–14 (199003 07 → 1990-03-07); a
        // 15-character one holds yymmdd at 7–12 (900307 → 1990-03-07). A final X is accepted and
        // the leap day is valid. A wrong length, an impossible date or letters in the date are
        // refused, each with its own message.
        const auto r = birthdayOf(QString::fromLatin1(c.sfz));
        EXPECT_EQ(r.ok, c.birthday.isValid()) << c.sfz;
        EXPECT_EQ(r.value, c.birthday) << c.sfz;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.sfz;
    }
}

TEST_P(People, AutomaticCodesFollowTheLargestNumberAndSkipTheAdministrator)
{
    // An empty table starts at 1, padded to the width: "0001".
    EXPECT_EQ(nextStaffCode(db(), 4), "0001");
    for (int i = 1; i <= 12; ++i)
        exec(db(), "insert into gsyg(ygid, ygname) values(?, 'x')", {QString::number(i).rightJustified(4, u'0')});
    // A code that is not numeric does not count toward the largest: 12 + 1 gives "0013".
    exec(db(), "insert into gsyg(ygid, ygname) values('A99', 'x')");
    EXPECT_EQ(nextStaffCode(db(), 4), "0013");
    exec(db(), "insert into gsyg(ygid, ygname) values('735145', 'x')");
    // The administrator's own code is not taken as the largest. Here 735145 + 1 would be the
    // administrator's code, so it is passed over and 735147 is returned, longer than the width.
    EXPECT_EQ(nextStaffCode(db(), 4), "735147");
}

TEST_P(People, AddingAndEditingStaffChecksInTheDialogsOrder)
{
    StaffInput s = person("", "");
    s.dep_id.clear();
    s.yglb.clear();
    // Checks come in the dialog's order: code, name (reported by field), department, type, and
    // then the ID number.
    EXPECT_EQ(addStaff(db(), s, session).message, "员工代码必须录入");
    s.ygid = "12";
    EXPECT_EQ(addStaff(db(), s, session).field, "ygname");
    s.ygname = "李四";
    EXPECT_EQ(addStaff(db(), s, session).message, "部门必须录入");
    s.dep_id = "01";
    EXPECT_EQ(addStaff(db(), s, session).message, "员工类别必须录入");
    s.yglb = "美发师";
    s.sfz = "12345619900307123";
    EXPECT_EQ(addStaff(db(), s, session).message, "身份证号录入位数不正确");
    // Failed checks insert nothing; only the administrator is in the table.
    EXPECT_EQ(scalar(db(), "select count(*) from gsyg").toInt(), 1);

    s.sfz = "123456199003071234";
    const auto added = addStaff(db(), s, session);
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    EXPECT_EQ(added.value, "0012");  // padded to ygws
    const auto stored = staffMember(db(), "0012");
    ASSERT_TRUE(stored);
    // With no birthday given, it is read from the ID number.
    EXPECT_EQ(stored->birthday, QDate(1990, 3, 7));
    // The stored pwd of a new staff member is a hash that verifies against 5083.
    EXPECT_TRUE(mc::verifyPassword("5083", scalar(db(), "select pwd from gsyg where ygid = '0012'").toString()));

    const auto again = addStaff(db(), s, session);
    EXPECT_FALSE(again.ok);
    // A second insert with the same code fails in the database, and its error follows the fixed
    // first line.
    EXPECT_TRUE(again.message.startsWith("出现错误，无法保存\n")) << again.message.toStdString();

    s.ygid = "0012";
    s.ygname = "李四四";
    s.birthday = QDate(1991, 1, 2);
    ASSERT_TRUE(editStaff(db(), s, session).ok);
    // On edit, an explicit birthday is kept rather than the one from the ID number.
    EXPECT_EQ(staffMember(db(), "0012")->birthday, QDate(1991, 1, 2));
    QSqlQuery list = staffList(db());
    ASSERT_TRUE(list.next());
    EXPECT_EQ(list.value("ygname").toString(), "李四四");
    EXPECT_FALSE(list.next());  // the administrator is never listed
    s.ygid = "735146";
    // The administrator can be neither edited nor deleted.
    EXPECT_FALSE(editStaff(db(), s, session).ok);
    EXPECT_FALSE(deleteStaff(db(), "735146", session).ok);
    EXPECT_TRUE(deleteStaff(db(), "0012", session).ok);
}

TEST_P(People, StaffTypesNeedCodeAndName)
{
    StaffType t;
    // The code is checked before the name.
    EXPECT_EQ(saveStaffType(db(), t, session).message, "必须录入类别代码");
    t.yglbcode = "A1";
    EXPECT_EQ(saveStaffType(db(), t, session).message, "必须录入类别名称");
    t.yglb = "美发师";
    const auto saved = saveStaffType(db(), t, session);
    ASSERT_TRUE(saved.ok);
    // The first save returns the new pid; saving again with that pid updates the row, so only one
    // type exists afterwards.
    t.pid = saved.value;
    t.tcdx = byServiceClass;
    t.xstc = 5;
    ASSERT_TRUE(saveStaffType(db(), t, session).ok);
    const QList<StaffType> types = staffTypes(db());
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types[0].tcdx, byServiceClass);
    EXPECT_DOUBLE_EQ(types[0].xstc, 5);
    EXPECT_TRUE(deleteStaffType(db(), t.pid, session).ok);
    EXPECT_TRUE(staffTypes(db()).isEmpty());
}

MC_ENGINES(People);
