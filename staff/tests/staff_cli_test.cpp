// The staff and wage commands as a shop's script runs them, on a freshly prepared data folder:
// a department, a staff member, the settings, a sale, the attendance workbook and the month's
// wages from calculation to confirmation, with the refusals exiting 1 and changing nothing.

#include "attendance_workbook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Holds what one command run returns: its exit code and the JSON object printed on standard
// output.
struct Outcome {
    int exit = -1;
    QJsonObject json;
};

class StaffCli : public testing::Test {
protected:
    Outcome run(const QString& command, const QByteArray& input, const QString& now = {})
    {
        // Every run signs in with the administrator's code against the data folder in the
        // temporary directory, so commands within one test build on each other in order.
        QStringList args{"--data", dir.filePath("data"), "--operator", "735146", "--password", "1"};
        // --now fixes the clock for commands whose dates matter.
        if (!now.isEmpty())
            args << "--now" << now;
        args << command << QString::fromUtf8(input);
        QProcess p;
        p.start(QStringLiteral(MEMBERCARD_CLI), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        // Output that is not a JSON object yields an empty object, so the message checks then fail
        // rather than crash.
        const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        return {p.exitCode(), json};
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(StaffCli, AMonthFromAttendanceToConfirmedWages)
{
    Outcome r = run("departments", R"({"action": "add", "dep_name": "美发部"})");
    ASSERT_EQ(r.exit, 0) << r.json["message"].toString().toStdString();
    EXPECT_EQ(r.json["dep_id"].toString(), "02");  // the demonstration set has 01
    r = run("staff-types", R"({"action": "add", "yglbcode": "09", "yglb": "美发师", "tcdx": "按单据输入的提成计算"})");
    ASSERT_EQ(r.exit, 0);
    r = run("staff", R"({"action": "add", "auto": true, "ygname": "王芳", "dep_id": "02", "yglb": "美发师", "ygjbgz": 3000})");
    ASSERT_EQ(r.exit, 0);
    const QString code = r.json["ygid"].toString();
    // The automatic code comes back padded, which here means eight characters.
    EXPECT_EQ(code, "00000002");
    // A refused add reports its first failed check, which is the empty name.
    EXPECT_EQ(run("staff", R"({"action": "add", "ygid": "5", "ygname": "", "dep_id": "02", "yglb": "美发师"})").json["message"],
              "员工姓名必须录入");
    r = run("wage-settings", R"({"gztcjsff": 1, "tcff": 1, "gzqsr": 29})");
    // The starting day must be between 1 and 28, so 29 exits with 1.
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.json["message"], "工资计算起始日只能在1-28日之间");
    ASSERT_EQ(run("wage-settings", R"({"gztcjsff": 1, "tcff": 1, "gzqsr": 1, "cqt": 100, "qqjl": 200})").exit, 0);

    // The sale is dated 2020-03-05 so that it falls in the month calculated below; yggz 16 is the
    // commission typed on the line.
    r = run("checkout", QString(R"({"cash": true, "ygid": "%1", "lines": [{"spno": "002002", "spnum": 2, "yggz": 16}]})")
                            .arg(code).toUtf8(),
            "2020-03-05 10:00:00");
    ASSERT_EQ(r.exit, 0) << r.json["message"].toString().toStdString();

    const QString file = dir.filePath("kq.xlsx");
    // The sheet's key 2 must normalise to the new staff code. The other counts point at column 3,
    // which this sheet leaves empty.
    stafftest::writeAttendanceXlsx(file, {{"工号", "出勤"}, {"2", "22"}});
    r = run("import-attendance", QString(R"({"year": 2020, "month": 3, "file": "%1", "cqnum": "2", "kgnum": "3",
                                             "qjnum": "3", "cdnum": "3", "ztnum": "3"})")
                                     .arg(file)
                                     .toUtf8());
    ASSERT_EQ(r.exit, 0) << r.json["message"].toString().toStdString();
    EXPECT_EQ(r.json["rows"].toArray().at(0)["ygid"].toString(), code);

    // Confirming a month before it has been calculated is refused.
    r = run("wages", R"({"year": 2020, "month": 3, "action": "confirm"})");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.json["message"], "该月份工资尚未计算，无法确认");
    r = run("wages", R"({"year": 2020, "month": 3, "action": "calculate"})");
    ASSERT_EQ(r.exit, 0);
    // 3000 base + 16 typed at the checkout + 22 × 100 + 200 for full attendance.
    QJsonObject row;
    for (const QJsonValue& v : r.json["rows"].toArray())
        if (v["ygid"].toString() == code)
            row = v.toObject();
    // kqgz is 22 × 100 + 200 = 2400, and sfgz adds the base 3000 and the 16 on top.
    EXPECT_EQ(row["tcgz"].toDouble(), 16);
    EXPECT_EQ(row["kqgz"].toDouble(), 2400);
    EXPECT_EQ(row["sfgz"].toDouble(), 5416);
    ASSERT_EQ(run("wages", R"({"year": 2020, "month": 3, "action": "confirm"})").exit, 0);
    // Once the month is confirmed, recalculating it is refused.
    EXPECT_EQ(run("wages", R"({"year": 2020, "month": 3, "action": "calculate"})").json["message"],
              "该月份的计算结果已经被确认，无法重新计算!");

    r = run("staff-sales", R"({"from": "2020-03-01", "to": "2020-03-31", "totals": "staff"})");
    ASSERT_EQ(r.exit, 0);
    // The totals row sums spzj of the single checkout line, which is 160 for its two units.
    EXPECT_EQ(r.json["total"].toObject()["zje"].toDouble(), 160);
    EXPECT_EQ(run("staff-sales", R"({"from": "2020-03-01"})").exit, 2);  // `to` is required
}
