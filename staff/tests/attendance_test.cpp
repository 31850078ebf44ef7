// The attendance import on both engines: the layout, key normalisation, summed columns, the month
// status, and imports that fail keeping the month's old rows.

#include "attendance_import.h"
#include "attendance_workbook.h"
#include "database.h"
#include "scratch_database.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace mc::staff;
using mc::db::exec;
using mc::db::scalar;
using mctest::EngineTest;
using stafftest::writeAttendanceXlsx;

namespace {

class Attendance : public EngineTest {
protected:
    // Each test starts with a code width of 4 and three ordinary staff members, plus the
    // administrator, whose row the import must never take.
    void SetUp() override
    {
        EngineTest::SetUp();
        // On a skipped engine the database is left untouched.
        if (IsSkipped())
            return;
        session = {"735146", "系统管理员", "管理员", {}, {}, QDateTime(QDate(2026, 12, 1), QTime(9, 0))};
        exec(db(), "insert into sysset(ygws) values(4)");
        exec(db(), "insert into gsyg(ygid, ygname) values('735146', '系统管理员'), ('0012', '张三'), ('2345', '李四'), "
                   "('0007', '王五')");
    }
    QString book(const QList<QStringList>& rows)
    {
        // Gives each workbook a fresh numbered name, so every import reads its own file in the
        // temporary directory.
        const QString path = dir.filePath(QStringLiteral("kq%1.xlsx").arg(++books));
        writeAttendanceXlsx(path, rows);
        return path;
    }
    mc::Result<int> run(const QString& file, AttendanceLayout layout = {})
    {
        return importAttendance(db(), {november, file, layout}, session);
    }
    // The month's rows as "code name cqts kgt qjt cdcs ztcs".
    QStringList rows()
    {
        QStringList out;
        QSqlQuery q = attendanceRows(db(), november);
        while (q.next()) {
            QStringList row;
            // Takes columns 2 to 8 of each row and leaves out the first two.
            for (int i = 2; i < 9; ++i)
                row << q.value(i).toString();
            out << row.join(u' ');
        }
        return out;
    }
    const WageMonth november{2026, 11};
    QTemporaryDir dir;
    int books = 0;
    mc::Session session;
};

const QStringList header = {"编号", "姓名", "出勤", "旷工", "请假", "迟到", "早退", "加班出勤"};

}  // namespace

TEST(StaffKey, NormalisedToTheCodeWidth)
{
    // Width 4 pads short keys and keeps the last four digits of long ones, so 012345 gives 2345.
    EXPECT_EQ(normaliseStaffKey("12", 4), "0012");
    EXPECT_EQ(normaliseStaffKey("012345", 4), "2345");
    EXPECT_EQ(normaliseStaffKey(" 0007 ", 4), "0007");
    // With width 0, leading zeros and a zero fraction are dropped, while letters or a real
    // fraction make the key unusable.
    EXPECT_EQ(normaliseStaffKey("0012", 0), "12");
    EXPECT_EQ(normaliseStaffKey("12.0", 0), "12");
    EXPECT_EQ(normaliseStaffKey("A12", 0), std::nullopt);
    EXPECT_EQ(normaliseStaffKey("1.5", 0), std::nullopt);
}

TEST_P(Attendance, ImportsTheMonthSummingTheListedColumns)
{
    AttendanceLayout layout;
    // Attendance days are the sum of columns 3 and 8: for 张三, 20 + 2 = 22; for 李四, 19 plus an
    // empty cell gives 19.
    layout.cqnum = "3,8";
    // 9999 matches no staff member and the administrator's row is skipped. The row with an empty
    // code ends the read, so 王五 below it is never imported and the count is 2.
    const QString file = book({header,
                               {"12", "张三", "20", "0", "0", "0", "0", "2"},
                               {"012345", "李四", "19", "1", "0.5", "2", "1", ""},
                               {"9999", "不是员工", "22", "0", "0", "0", "0", "0"},
                               {"735146", "管理员", "22", "0", "0", "0", "0", "0"},
                               {"", "空行之后不再读", "", "", "", "", "", ""},
                               {"0007", "王五", "22", "0", "0", "0", "0", "0"}});
    const auto done = run(file, layout);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(done.message, "导入成功");
    EXPECT_EQ(done.value, 2);
    // The key 012345 is stored as 2345 and 12 as 0012, by the width-4 normalisation.
    EXPECT_EQ(rows(), (QStringList{"0012 张三 22 0 0 0 0", "2345 李四 19 1 0.5 2 1"}));
    const MonthState state = monthState(db(), november);
    EXPECT_TRUE(state.kqdr);
    EXPECT_FALSE(state.isjs);
    EXPECT_EQ(state.text(), "考勤已导入，可修改");

    // By name, from row 3: 张三's row is before the start.
    layout.usename = true;
    layout.ygnonum = "2";
    layout.beginnum = "3";
    layout.cqnum = "3";
    // The second import replaces the month's rows instead of adding to them.
    ASSERT_TRUE(run(file, layout).ok);
    EXPECT_EQ(rows(), (QStringList{"2345 李四 19 1 0.5 2 1"}));
}

TEST_P(Attendance, AnEmptyFirstCellImportsNothingButMarksTheMonth)
{
    // The month already exists as calculated but not yet imported.
    exec(db(), "insert into gzjsmon(syear, smon, kqdr, isjs, isqr) values('2026', '11', ?, ?, ?)", {false, true, false});
    // The sheet's first cell is empty, so not even the next row, with code 12, is read.
    const auto done = run(book({{"", "张三", "20"}, {"12", "张三", "20"}}));
    ASSERT_TRUE(done.ok);
    EXPECT_EQ(done.value, 0);
    const MonthState state = monthState(db(), november);
    EXPECT_TRUE(state.kqdr);
    EXPECT_TRUE(state.isjs);  // a calculated month stays calculated
}

TEST_P(Attendance, AFailedImportKeepsTheMonthsOldRows)
{
    // The key 7 is stored as 0007.
    ASSERT_TRUE(run(book({header, {"12", "张三", "20", "0", "0", "0", "0"}, {"7", "王五", "21", "0", "0", "0", "0"}})).ok);
    const QStringList before = rows();

    // A count that is no number, half-way down the sheet.
    const auto badCell = run(book({header, {"2345", "李四", "18", "0", "0", "0", "0"}, {"12", "张三", "二十", "0", "0", "0", "0"}}));
    // The row number counts the header, so the bad cell sits on the sheet's third row. 李四's valid
    // row before it is not kept either.
    EXPECT_EQ(badCell.message, "导入失败\n第3行第3列不是数字：二十");
    EXPECT_EQ(rows(), before);

    // The database refuses the second new row.
    exec(db(), "create unique index kqjg_one_per_staff on kqjg(ygid)");
    // Both rows carry 2345, so the unique index refuses the second insert after the first has gone
    // in. The whole import rolls back.
    const auto refused = run(book({header, {"2345", "李四", "18", "0", "0", "0", "0"}, {"2345", "李四", "18", "0", "0", "0", "0"}}));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.startsWith("导入失败\n")) << refused.message.toStdString();
    EXPECT_EQ(rows(), before);

    // Without a code width a key must be a whole number.
    exec(db(), "update sysset set ygws = 0");
    // With width 0, the key A7 is refused because it is not a whole number.
    EXPECT_EQ(run(book({header, {"A7", "王五", "18"}})).message, "导入失败\n第2行员工编号不是整数：A7");
    EXPECT_EQ(rows(), before);

    // A confirmed month refuses the import and keeps its rows.
    exec(db(), "update gzjsmon set isqr = ?", {true});
    EXPECT_EQ(run(book({header, {"12", "张三", "1"}})).message, "该月份的计算结果已经被确认，无法重新计算!");
    EXPECT_EQ(rows(), before);
}

TEST_P(Attendance, ChecksTheMonthTheFileAndTheLayoutFirst)
{
    const QString file = book({header, {"12", "张三", "20"}});
    // Each case breaks one input, and the designated initialisers keep the other layout fields at
    // their defaults.
    struct Case {
        AttendanceImport input;
        const char* message;
    } cases[] = {
        {{{0, 11}, file, {}}, "请先选择导入年度"},
        {{{2026, 0}, file, {}}, "请先选择导入月份"},
        {{november, " ", {}}, "请先选择要导入的文件"},
        {{november, file, {.beginnum = ""}}, "请设置文件开始行数"},
        {{november, file, {.beginnum = "二"}}, "文件开始行数不正确"},
        {{november, file, {.ygnonum = ""}}, "请设置员工编号所在列"},
        {{november, file, {.ygnonum = "A"}}, "员工编号所在列不正确"},
        {{november, file, {.cqnum = "3,C"}}, "考勤数据所在列不正确，只能是用逗号分开的列号"},
        {{november, dir.filePath("none.xlsx"), {}}, "考勤文件不存在"},
        {{november, dir.path(), {}}, "考勤文件不存在"},
    };
    // Every case must fail with its own message. A directory path is refused the same way as a
    // missing file, and streaming c.message names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(importAttendance(db(), c.input, session).message, QString::fromUtf8(c.message)) << c.message;
    QFile text(dir.filePath("text.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Plain comma-separated text saved under an .xlsx name must still be refused as not a
    // spreadsheet.
    text.write("编号,出勤\n12,20\n");
    text.close();
    EXPECT_EQ(run(text.fileName()).message, "请选择EXCEL电子表格!");
    // None of the refusals created a month row in gzjsmon.
    EXPECT_EQ(scalar(db(), "select count(*) from gzjsmon").toInt(), 0);
}

TEST_P(Attendance, ReadsLegacyWorkbooks)
{
    const QString path = dir.filePath("kq.xls");
    QProcess python;
    // Writes an old-format .xls through python3 with xlwt, which the test machine must have. The
    // counts are written as numbers and the code 12 as text.
    python.start("/usr/bin/python3", {"-c",
                                      "import sys, xlwt\n"
                                      "wb = xlwt.Workbook(encoding='utf-8'); ws = wb.add_sheet('kq')\n"
                                      "for r, row in enumerate([['编号', '出勤', '旷工', '请假', '迟到', '早退'], ['12', 21, 1, 0, 0, 0]]):\n"
                                      "    [ws.write(r, c, v) for c, v in enumerate(row)]\n"
                                      "wb.save(sys.argv[1])\n",
                                      path});
    // Standard error is shown when the script fails or runs longer than 30 seconds.
    ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0) << python.readAllStandardError().toStdString();
    // Columns 2 to 6 hold the five counts, and the key stays in the default column.
    AttendanceLayout layout{.cqnum = "2", .kgnum = "3", .qjnum = "4", .cdnum = "5", .ztnum = "6"};
    ASSERT_TRUE(run(path, layout).ok);
    // The key 12 is normalised to 0012 here too.
    EXPECT_EQ(rows(), (QStringList{"0012 张三 21 1 0 0 0"}));
}

MC_ENGINES(Attendance);
