// Grid export to .xlsx and workbook import, checked against an independent reader and writer
// (Python's openpyxl and xlwt).

#include "utils/gridexport.h"
#include "utils/workbook_reader.h"

#include "qt_print.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A grid of fixed rows, as a query model would give them.
class Grid : public QAbstractTableModel {
public:
    // Holds the titles and rows by value. data answers only DisplayRole, so the exporter gets
    // QVariant() for any other role and for the null date in the second row.
    Grid(QStringList titles, QList<QVariantList> rows) : titles_(std::move(titles)), rows_(std::move(rows)) {}
    int rowCount(const QModelIndex& = {}) const override { return int(rows_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return int(titles_.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? rows_[i.row()][i.column()] : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Only horizontal titles are given; there are no row headers.
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(titles_[section]) : QVariant();
    }

private:
    QStringList titles_;
    QList<QVariantList> rows_;
};

// Runs a Python script with the system interpreter; its standard output.
QByteArray python(const QString& script, const QStringList& args)
{
    QProcess p;
    // SYSTEM_PYTHON is defined at build time. -c runs the script text, and args become
    // sys.argv[1:].
    p.start(QStringLiteral(SYSTEM_PYTHON), QStringList{"-c", script} + args);
    // A timeout or a non-zero exit marks the test failed but does not stop it; whatever output
    // there is is still returned.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        ADD_FAILURE() << "python failed: " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Prints one JSON object: merged ranges sorted as text, every non-empty cell by coordinate, the
// Python type of each cell, font sizes of A1 and A3, and the width of column A.
const char* kReadBack = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}
print(json.dumps({"merged": sorted(str(r) for r in ws.merged_cells.ranges), "cells": cells,
                  "types": {k: type(v).__name__ for k, v in cells.items()},
                  "titleSize": ws["A1"].font.sz, "headSize": ws["A3"].font.sz,
                  "widthA": ws.column_dimensions["A"].width}))
)";

TEST(GridExport, ReportLayoutReadBackIndependently)
{
    QTemporaryDir dir;
    // The second row holds 0.005 to check rounding and a null date to check empty cells; the third
    // has a long name to check column width.
    const Grid grid({"卡号", "余额", "内部", "次数", "日期"},
                    {{"0001", 12.5, "secret", 3, QDate(2027, 1, 31)},
                     {"0002", 0.005, "secret", 0, QVariant()},
                     {"张三的很长很长的会员名字", -7.0, "secret", 10, QDate(2027, 2, 1)}});
    const QString path = dir.path() + "/会员信息.xlsx";
    // {2} hides the third grid column. The title, maker and date go into the sheet's title and
    // maker lines.
    const mc::GridExportResult r = mc::writeGridWorkbook(grid, {2}, path, "会员信息", "管理员", QDate(2027, 3, 4));
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const QJsonObject book = QJsonDocument::fromJson(python(kReadBack, {path})).object();
    const QJsonObject cells = book["cells"].toObject();
    const QJsonObject types = book["types"].toObject();
    // The title row, the second heading row and the maker line are merged across the sheet; the
    // header is row 3 and data rows are 4 to 6.
    EXPECT_EQ(book["merged"].toArray(), QJsonArray({"A1:I1", "A2:I2", "A8:I8"}));
    EXPECT_EQ(cells["A1"].toString(), "会员信息");
    EXPECT_EQ(book["titleSize"].toDouble(), 14);
    EXPECT_EQ(book["headSize"].toDouble(), 10);
    // Titles in the sheet column of their grid position; the hidden column leaves C empty.
    EXPECT_EQ(cells["A3"].toString(), "卡号");
    EXPECT_EQ(cells["B3"].toString(), "余额");
    EXPECT_FALSE(cells.contains("C3"));
    EXPECT_FALSE(cells.contains("C4"));
    EXPECT_EQ(cells["D3"].toString(), "次数");
    EXPECT_EQ(cells["E3"].toString(), "日期");
    // Floating-point values as "0.00" text.
    EXPECT_EQ(cells["B4"].toString(), "12.50");
    // 0.005 becomes "0.01" in the two-place text, not "0.00".
    EXPECT_EQ(cells["B5"].toString(), "0.01");
    EXPECT_EQ(cells["B6"].toString(), "-7.00");
    EXPECT_EQ(types["B4"].toString(), "str");
    EXPECT_EQ(cells["A4"].toString(), "0001");  // leading zeros kept
    EXPECT_EQ(cells["D4"].toString(), "3");
    EXPECT_EQ(cells["E4"].toString(), "2027-01-31");
    // The null date writes no cell at all.
    EXPECT_FALSE(cells.contains("E5"));
    // The maker line after one empty row.
    EXPECT_FALSE(cells.contains("A7"));
    EXPECT_EQ(cells["A8"].toString(), "制单人：管理员  制单日期：2027-03-04");
    EXPECT_GT(book["widthA"].toDouble(), 20);  // fitted to the long name
}

TEST(GridExport, AFailedWriteIsReported)
{
    QTemporaryDir dir;
    const Grid grid({"a"}, {{1}});
    // A missing parent folder fails the write.
    EXPECT_FALSE(mc::writeGridWorkbook(grid, {}, dir.path() + "/missing/x.xlsx", "t", "m", QDate(2027, 1, 1)).ok);

    // The target cannot be replaced (here a folder of that name): failure, and no half-written
    // file is left beside it.
    const QString path = dir.path() + "/taken.xlsx";
    ASSERT_TRUE(QDir(dir.path()).mkpath("taken.xlsx/inside"));
    const mc::GridExportResult r = mc::writeGridWorkbook(grid, {}, path, "t", "m", QDate(2027, 1, 1));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // Files and hidden files both count, so a leftover temporary file would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}

// First sheet: header, two full rows, a row with an empty key, a row after that gap, and F1 beyond
// the table. A second sheet holds text the reader must never return.
const char* kWriteXlsx = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "商品"
ws.append(["编号", "名称", "售价", "库存"])
ws.append(["001", "洗发水", 12.5, 10])
ws.append(["002", "理发", 30, None])
ws.append([None, "没有编号", 1, 1])
ws.append(["004", "after the gap", 1, 1])
ws["F1"] = "富文本"
wb.create_sheet("second")["A1"] = "not read"
wb.save(sys.argv[1])
)";

// The same header and first two rows in the older format; None cells are not written, so row 3
// column 4 stays empty.
const char* kWriteXls = R"(
import sys, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("商品")
for r, row in enumerate([["编号", "名称", "售价", "库存"], ["001", "洗发水", 12.5, 10], ["002", "理发", 30, None]]):
    for c, v in enumerate(row):
        if v is not None:
            ws.write(r, c, v)
wb.add_sheet("second").write(0, 0, "not read")
wb.save(sys.argv[1])
)";

TEST(WorkbookImport, FirstSheetCellByCellAsText)
{
    QTemporaryDir dir;
    // Both formats must give the same text for the same cells; numbers come back as 12.5 and 10,
    // without trailing zeros.
    for (const auto& [script, name] : {std::pair{kWriteXlsx, "goods.xlsx"}, std::pair{kWriteXls, "goods.xls"}}) {
        const QString path = dir.path() + "/" + name;
        python(script, {path});
        mc::WorkbookReader book;
        ASSERT_EQ(book.open(path), mc::WorkbookReader::OpenResult::Opened) << name;
        EXPECT_EQ(book.cell(1, 1), "编号") << name;
        EXPECT_EQ(book.cell(2, 1), "001") << name;
        EXPECT_EQ(book.cell(2, 2), "洗发水") << name;
        EXPECT_EQ(book.cell(2, 3), "12.5") << name;
        EXPECT_EQ(book.cell(2, 4), "10") << name;
        EXPECT_EQ(book.cell(3, 3), "30") << name;
        EXPECT_EQ(book.cell(3, 4), "") << name;  // empty cell
        EXPECT_EQ(book.cell(99, 99), "") << name;
        // cell reads only the first sheet, never the "second" one.
        EXPECT_NE(book.cell(1, 1), "not read") << name;
    }

    // The import loop of the callers: rows until the first empty key cell.
    mc::WorkbookReader book;
    ASSERT_EQ(book.open(dir.path() + "/goods.xlsx"), mc::WorkbookReader::OpenResult::Opened);
    QStringList keys;
    // The loop stops at row 4, whose key is empty, so 004 after the gap is never read even though
    // lastRow counts row 5.
    for (int row = 2; !book.cell(row, 1).isEmpty(); ++row)
        keys << book.cell(row, 1);
    EXPECT_EQ(keys, QStringList({"001", "002"}));
    EXPECT_EQ(book.cell(1, 6), "富文本");
    EXPECT_EQ(book.lastRow(), 5);
}

// A sheet written by hand: the cells of `cellsXml` in the first sheet, no shared strings.
const char* kWriteRawSheet = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("[Content_Types].xml", "<Types/>")
    z.writestr("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="s" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>" + sys.argv[2] + "</row></sheetData></worksheet>")
)";

TEST(WorkbookImport, ReferencesOutsideTheSheetNameNoCell)
{
    // Each reference is past the largest sheet (XFD1048576) or not A-Z; MWLQKWW counts to
    // 2^32 + 1, which 32-bit arithmetic turns into column A.
    const char* refs[] = {"MWLQKWW2", "XFE2", "A1048577", "\u00C92", "AAAAAAAAAAAAAAAAAAAA2"};
    QTemporaryDir dir;
    for (const char* ref : refs) {
        const QString path = dir.path() + "/hand.xlsx";
        // A2 holds a normal cell and the second cell carries the reference under test. If MWLQKWW2
        // wrapped to A2 it would replace 001 with "forged"; if A1048577 were accepted, lastRow
        // would grow past 2.
        python(kWriteRawSheet, {path, QStringLiteral(R"(<c r="A2" t="str"><v>001</v></c><c r="%1" t="str"><v>forged</v></c>)")
                                          .arg(QString::fromUtf8(ref))});
        mc::WorkbookReader book;
        ASSERT_EQ(book.open(path), mc::WorkbookReader::OpenResult::Opened) << ref;
        EXPECT_EQ(book.cell(2, 1), "001") << ref;
        EXPECT_EQ(book.lastRow(), 2) << ref;
    }
}

TEST(WorkbookImport, WhatIsNoWorkbookSaysSo)
{
    QTemporaryDir dir;
    // Writes bytes under the temporary folder and returns the full path for open.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    using R = mc::WorkbookReader::OpenResult;
    mc::WorkbookReader book;
    // A path with no file is NotWorkbook, the same as a file of the wrong kind.
    EXPECT_EQ(book.open(dir.path() + "/none.xlsx"), R::NotWorkbook);
    EXPECT_EQ(book.open(write("text.xlsx", "编号,名称\n001,a\n")), R::NotWorkbook);
    // Files named for each format whose few bytes hold no readable workbook are also NotWorkbook.
    EXPECT_EQ(book.open(write("zip.xlsx", QByteArray("PK\x03\x04garbage", 11))), R::NotWorkbook);
    EXPECT_EQ(book.open(write("ole.xls", QByteArray("\xD0\xCF\x11\xE0garbage", 11))), R::NotWorkbook);
    // After the failed opens, cell gives empty text.
    EXPECT_EQ(book.cell(1, 1), "");
    // Each open result maps to the message the callers show the operator.
    EXPECT_EQ(mc::workbookOpenMessage(R::NotWorkbook), "请选择EXCEL电子表格!");
    EXPECT_EQ(mc::workbookOpenMessage(R::ReaderFailed), "Excel 没有安装!");
}

}  // namespace
