#pragma once
// Attendance workbooks for the tests: rows of cells written as an .xlsx with libxlsxwriter.
// A cell is a number when it reads as one, otherwise text; an empty text leaves the cell empty.

#include <QString>
#include <QStringList>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

namespace stafftest {

inline void writeAttendanceXlsx(const QString& path, const QList<QStringList>& rows)
{
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "考勤");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& cell = rows[r][c];
            bool number = false;
            const double value = cell.toDouble(&number);
            // Codes with leading zeros stay text, as a spreadsheet user types them.
            if (number && !cell.startsWith(u'0'))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, nullptr);
            else if (!cell.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.toUtf8().constData(), nullptr);
        }
    workbook_add_worksheet(book, "second");
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

}  // namespace stafftest
