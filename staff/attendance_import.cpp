/*
 * Loads and saves the workbook layout (section kqdr of the settings) through one table of key
 * names and member pointers, so both walk the same seven keys. importAttendance checks the month,
 * the file and the layout, and opens the workbook, before any transaction. Inside one transaction
 * it refuses a confirmed month, reads rows until column 1 is empty, and matches each row to a
 * staff member while summing the listed columns. Only after every row has parsed does it replace
 * the month's kqjg rows, mark gzjsmon as imported and unconfirmed, log the operation and commit.
 * attendanceRows reads the result back for the grid.
 */
#include "attendance_import.h"

#include "database.h"
#include "services.h"
#include "staff_members.h"
#include "save_guard.h"
#include "transaction.h"
#include "utils/namecode.h"
#include "utils/sysset.h"
#include "utils/textchecks.h"
#include "utils/workbook_reader.h"

#include <QFileInfo>

#include <array>
#include <cmath>

using mc::db::exec;

namespace mc::staff {

namespace {

const QString section = QStringLiteral("kqdr");
const QString importFailed = QStringLiteral("导入失败");

struct LayoutKey {
    const char* key;
    QString AttendanceLayout::* field;
};
// Each entry pairs an ini key with the AttendanceLayout member it fills, so adding a layout key
// takes one entry here and both load and save pick it up.
const std::array<LayoutKey, 7> layoutKeys = {{
    {"beginnum", &AttendanceLayout::beginnum},
    {"ygnonum", &AttendanceLayout::ygnonum},
    {"cqnum", &AttendanceLayout::cqnum},
    {"kgnum", &AttendanceLayout::kgnum},
    {"qjnum", &AttendanceLayout::qjnum},
    {"cdnum", &AttendanceLayout::cdnum},
    {"ztnum", &AttendanceLayout::ztnum},
}};

// "3,8" as column numbers; nothing when any part is not a column number.
std::optional<QList<int>> columnList(const QString& text)
{
    // One bad part rejects the whole text: "3,8" gives {3, 8}, but "3,0" gives nothing because
    // every column must be above zero.
    QList<int> columns;
    for (const QString& part : text.split(u','))
        if (isint(part) && part.trimmed().toInt() > 0)
            columns << part.trimmed().toInt();
        else
            return std::nullopt;
    return columns;
}

struct Counts {
    // Index i holds the columns of the i-th count, in the same order as Row::counts and the kqjg
    // insert.
    QList<int> columns[5];  // cqts, kgt, qjt, cdcs, ztcs
};

struct Row {
    QString ygid;
    QString ygname;
    double counts[5] = {};
};

}  // namespace

AttendanceLayout loadAttendanceLayout()
{
    AttendanceLayout layout;
    for (const LayoutKey& k : layoutKeys) {
        const QString value = readstr(section, QString::fromLatin1(k.key));
        // A blank or missing key keeps the member's default, so an empty ini still gives first row
        // "2" and key column "1".
        if (!value.isEmpty())
            layout.*k.field = value;
    }
    layout.usename = readbool(section, QStringLiteral("usename"));
    return layout;
}

bool saveAttendanceLayout(const AttendanceLayout& layout)
{
    bool ok = true;
    for (const LayoutKey& k : layoutKeys)
        ok = writestr(section, QString::fromLatin1(k.key), layout.*k.field) && ok;
    return writebool(section, QStringLiteral("usename"), layout.usename) && ok;
}

std::optional<QString> normaliseStaffKey(const QString& key, int width)
{
    const QString k = key.trimmed();
    // With width 4, "12345" becomes "2345" (the last four characters) and "12" becomes "0012".
    if (width > 0)
        return k.size() > width ? k.right(width) : padzero(k, width);
    bool ok = false;
    const double number = k.toDouble(&ok);
    // Without a width, "0012" and "12.0" both become "12" and "12.5" gives nothing; the 1e15 bound
    // keeps the number inside qint64 and inside the range where a double holds whole numbers
    // exactly.
    if (!ok || number != std::floor(number) || std::fabs(number) > 1e15)
        return std::nullopt;
    return QString::number(qint64(number));
}

Result<int> importAttendance(const QSqlDatabase& db, const AttendanceImport& in, const Session& session)
{
    return guardedSave([&] {
        using R = Result<int>;
        // The window's checks in its order, each naming the field to focus; none of them touches
        // the database.
        if (in.month.year <= 0)
            return R::failure(QStringLiteral("请先选择导入年度"), QStringLiteral("syear"));
        if (in.month.month < 1 || in.month.month > 12)
            return R::failure(QStringLiteral("请先选择导入月份"), QStringLiteral("smon"));
        if (in.file.trimmed().isEmpty())
            return R::failure(QStringLiteral("请先选择要导入的文件"), QStringLiteral("file"));
        const AttendanceLayout& l = in.layout;
        if (l.beginnum.trimmed().isEmpty())
            return R::failure(QStringLiteral("请设置文件开始行数"), QStringLiteral("beginnum"));
        if (!isint(l.beginnum))
            return R::failure(QStringLiteral("文件开始行数不正确"), QStringLiteral("beginnum"));
        if (l.ygnonum.trimmed().isEmpty())
            return R::failure(QStringLiteral("请设置员工编号所在列"), QStringLiteral("ygnonum"));
        if (!isint(l.ygnonum) || l.ygnonum.toInt() < 1)
            return R::failure(QStringLiteral("员工编号所在列不正确"), QStringLiteral("ygnonum"));
        // Every count list is checked before the file is opened, so a bad layout is reported
        // without reading the workbook.
        Counts counts;
        const QString* lists[5] = {&l.cqnum, &l.kgnum, &l.qjnum, &l.cdnum, &l.ztnum};
        const char* fields[5] = {"cqnum", "kgnum", "qjnum", "cdnum", "ztnum"};
        for (int i = 0; i < 5; ++i) {
            const auto columns = columnList(*lists[i]);
            if (!columns)
                return R::failure(QStringLiteral("考勤数据所在列不正确，只能是用逗号分开的列号"), QString::fromLatin1(fields[i]));
            counts.columns[i] = *columns;
        }
        if (!QFileInfo(in.file).isFile())
            return R::failure(QStringLiteral("考勤文件不存在"), QStringLiteral("file"));
        WorkbookReader book;
        const WorkbookReader::OpenResult opened = book.open(in.file);
        if (opened != WorkbookReader::OpenResult::Opened)
            return R::failure(workbookOpenMessage(opened), QStringLiteral("file"));

        // The confirmed check, the delete and the inserts share this transaction; a refusal
        // returns before commit.
        db::Transaction tx(db);
        if (monthState(db, in.month).isqr)
            return R::failure(QStringLiteral("该月份的计算结果已经被确认，无法重新计算!"));
        const int width = staffCodeWidth(db);
        const int first = l.beginnum.toInt();
        QList<Row> rows;
        // The scan stops at the first row whose column 1 is empty, even before beginnum; rows
        // before beginnum are only skipped, so a header in row 1 with beginnum 2 is passed over.
        for (int r = 1; !book.cell(r, 1).trimmed().isEmpty(); ++r) {
            if (r < first)
                continue;
            const QString failedRow = importFailed + QStringLiteral("\n第%1行").arg(r);
            QString key = book.cell(r, l.ygnonum.toInt()).trimmed();
            if (!l.usename) {
                const auto code = normaliseStaffKey(key, width);
                if (!code)
                    return R::failure(failedRow + QStringLiteral("员工编号不是整数：") + key);
                key = *code;
            }
            // The admin code is excluded, so its row is skipped like an unknown key; by name, the
            // first staff row returned for that name is used.
            QSqlQuery staff = exec(db, l.usename ? QStringLiteral("select ygid, ygname from gsyg where ygname = ? and ygid <> ?")
                                                 : QStringLiteral("select ygid, ygname from gsyg where ygid = ? and ygid <> ?"),
                                   {key, adminCode});
            if (!staff.next())
                continue;  // not one of the staff: skipped
            Row row{staff.value(0).toString(), staff.value(1).toString(), {}};
            for (int i = 0; i < 5; ++i)
                for (int column : counts.columns[i]) {
                    const QString cell = book.cell(r, column).trimmed();
                    // An empty cell counts as 0; any other cell that does not parse fails the
                    // whole import, naming its row and column.
                    bool ok = cell.isEmpty();
                    const double value = ok ? 0.0 : cell.toDouble(&ok);
                    if (!ok)
                        return R::failure(failedRow + QStringLiteral("第%1列不是数字：").arg(column) + cell);
                    // Each value is narrowed to float precision before it is added to the sum.
                    row.counts[i] += double(float(value));
                }
            rows << row;
        }
        // Reached only after all rows parsed, so a failing row leaves the month's old kqjg rows as
        // they were.
        exec(db, QStringLiteral("delete from kqjg where syear = ? and smon = ?"), {in.month.syear(), in.month.smon()});
        for (const Row& row : rows)
            exec(db, QStringLiteral("insert into kqjg(syear, smon, ygid, ygname, cqts, kgt, qjt, cdcs, ztcs) "
                                    "values(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {in.month.syear(), in.month.smon(), row.ygid, row.ygname, row.counts[0], row.counts[1], row.counts[2],
                  row.counts[3], row.counts[4]});
        // A month already in gzjsmon is marked imported and unconfirmed again; a new month starts
        // as imported, not calculated and not confirmed.
        if (monthState(db, in.month).exists)
            exec(db, QStringLiteral("update gzjsmon set kqdr = ?, isqr = ?, jsdate = ?, jsr = ? where syear = ? and smon = ?"),
                 {true, false, session.now, session.operatorName, in.month.syear(), in.month.smon()});
        else
            exec(db, QStringLiteral("insert into gzjsmon(syear, smon, kqdr, isjs, isqr, jsdate, jsr) values(?, ?, ?, ?, ?, ?, ?)"),
                 {in.month.syear(), in.month.smon(), true, false, false, session.now, session.operatorName});
        czgc(db, session, QStringLiteral("导入%1年%2月考勤，%3人").arg(in.month.year).arg(in.month.month).arg(rows.size()));
        tx.commit();
        // The count is of rows inserted; rows skipped as unknown staff are not counted.
        return R::success(int(rows.size()), QStringLiteral("导入成功"));
    }, importFailed);
}

QSqlQuery attendanceRows(const QSqlDatabase& db, const WageMonth& month)
{
    return db::browse(db, QStringLiteral("select syear, smon, ygid, ygname, cqts, kgt, qjt, cdcs, ztcs from kqjg "
                                         "where syear = ? and smon = ? order by pid"),
                      {month.syear(), month.smon()});
}

}  // namespace mc::staff
