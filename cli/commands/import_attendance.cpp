// import-attendance: a month's attendance counts from a workbook (.xlsx or .xls). `year`,
// `month` and `file` are required; the layout keys (`beginnum`, `ygnonum`, `cqnum`, `kgnum`,
// `qjnum`, `cdnum`, `ztnum` as text such as "3,8", `usename`) default to this workstation's
// saved layout, and the layout used is saved back as the window saves it.

#include "attendance_import.h"
#include "command.h"
#include "json_rows.h"

namespace mc::cli {

namespace {

using staff::AttendanceLayout;

const struct {
    const char* key;
    QString AttendanceLayout::* field;
} layoutKeys[] = {
    {"beginnum", &AttendanceLayout::beginnum}, {"ygnonum", &AttendanceLayout::ygnonum},
    {"cqnum", &AttendanceLayout::cqnum},       {"kgnum", &AttendanceLayout::kgnum},
    {"qjnum", &AttendanceLayout::qjnum},       {"cdnum", &AttendanceLayout::cdnum},
    {"ztnum", &AttendanceLayout::ztnum},
};

Output importAttendanceCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    AttendanceLayout layout = staff::loadAttendanceLayout();
    for (const auto& k : layoutKeys)
        if (input.has(QString::fromLatin1(k.key)))
            layout.*k.field = input.text(QString::fromLatin1(k.key));
    if (input.has(QStringLiteral("usename")))
        layout.usename = input.flag(QStringLiteral("usename"));
    staff::saveAttendanceLayout(layout);
    const staff::WageMonth month{int(input.integer(QStringLiteral("year"))), int(input.integer(QStringLiteral("month")))};
    const auto done = staff::importAttendance(db, {month, input.text(QStringLiteral("file")), layout}, session);
    if (!done)
        return Output::failure(done);
    QSqlQuery rows = staff::attendanceRows(db, month);
    return Output::success({{QStringLiteral("imported"), done.value}, {QStringLiteral("rows"), rowsToJson(rows, "kqjg")}},
                           done.message);
}

QList<Key> keys()
{
    QList<Key> list{{QStringLiteral("year"), KeyType::Integer, true},
                    {QStringLiteral("month"), KeyType::Integer, true},
                    {QStringLiteral("file"), KeyType::Text, true},
                    {QStringLiteral("usename"), KeyType::Bool}};
    for (const auto& k : layoutKeys)
        list << Key{QString::fromLatin1(k.key), KeyType::Text};
    return list;
}

const Registration registration{{
    QStringLiteral("import-attendance"),
    QStringLiteral("K1"),  // 考勤结果导入
    keys(),
    {},
    importAttendanceCommand,
}};

}  // namespace

}  // namespace mc::cli
