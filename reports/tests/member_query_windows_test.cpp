// The member query windows on the offscreen platform, on a demonstration set made through the
// services: the list with its goods lines and red voided rows, the statistics with a chart whose
// type changes, the conditions dialog, and exports read back with the workbook reader.

#include "data_files.h"
#include "demo_windows_fixture.h"
#include "frmmembercx.h"
#include "frmmemberzm.h"
#include "frmzmcx.h"
#include "globals.h"
#include "modal_answer.h"
#include "query_chart.h"
#include "query_kit.h"
#include "query_pages.h"
#include "query_parts.h"
#include "transaction.h"
#include "voucher_void.h"
#include "utils/workbook_reader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>

using mc::db::scalar;

namespace {

// Queries member numbers with a width of 8, so "2" typed in a box pads to 00000002.
class MemberQueryWindows : public mctest::DemoSetWindowsTest {
protected:
    void SetUp() override
    {
        DemoSetWindowsTest::SetUp();
        mc::settings.memberws = 8;
    }
    // Counts with the grouping and switches the chart through its three types.
    static void countAndChart(mc::ui::StatisticsPage* page, const QString& grouping, int seriesAsBars,
                              int seriesAsLines)
    {
        page->grouping()->setCurrentText(grouping);
        page->countClick();
        ASSERT_GT(page->view()->rowCount(), 0);
        // The caller passes the series counts because they differ by query: account statistics
        // draw one bar series but three line series, member information one of each.
        page->chart()->setKind(mc::ui::QueryChart::Kind::Bar);
        EXPECT_EQ(page->chart()->chart()->series().size(), seriesAsBars);
        page->chart()->setKind(mc::ui::QueryChart::Kind::Line);
        EXPECT_EQ(page->chart()->chart()->series().size(), seriesAsLines);
        EXPECT_EQ(page->chart()->chart()->series().first()->type(), QAbstractSeries::SeriesTypeLine);
        page->chart()->setKind(mc::ui::QueryChart::Kind::Pie);
        EXPECT_EQ(page->chart()->chart()->series().first()->type(), QAbstractSeries::SeriesTypePie);
    }
};

}  // namespace

TEST_F(MemberQueryWindows, AccountQueryListsLinesPaintsVoidedRowsRedAndCharts)
{
    // Voiding the lowest consumption voucher before the window opens leaves one voided row for the
    // list to hide or paint.
    const QString xfdh = scalar(db(), "select min(xfdh) from memberxx where zmfs = '消费'").toString();
    ASSERT_TRUE(mc::sales::voidVoucher(db(), {xfdh, 1, {}}, mctest::admin(mctest::demoMade)).ok);
    // Opened on the day the set was made, the window's dates default to that whole month.
    Tfrmmemberzm w(db(), mctest::demoMade.date());
    w.resize(1300, 800);
    EXPECT_EQ(w.findChild<QDateEdit*>("dateFrom")->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w.findChild<QDateEdit*>("dateTo")->date(), QDate(2026, 12, 31));

    // Export before any query.
    auto message = mctest::answerNextMessageBox();
    w.findChild<QPushButton*>("btnExport")->click();
    EXPECT_EQ(*message, "请先查询");

    // The query pads the typed number in its box; clearing it and querying again lists every
    // unvoided row.
    w.findChild<QLineEdit*>("memberno")->setText("2");
    w.queryClick();
    EXPECT_EQ(w.findChild<QLineEdit*>("memberno")->text(), "00000002");
    w.findChild<QLineEdit*>("memberno")->clear();
    w.queryClick();
    const int unvoided = scalar(db(), "select count(*) from memberxx where iszf = false").toInt();
    EXPECT_EQ(w.rows()->rowCount(), unvoided);
    // The goods lines follow the current row.
    ASSERT_TRUE(w.rows()->select("zmfs", "消费"));
    const QString current = w.rows()->selected("xfdh").toString();
    EXPECT_EQ(w.lines()->rowCount(), scalar(db(), "select count(*) from xfsp where xfno = ?", {current}).toInt());
    ASSERT_TRUE(w.rows()->select("zmfs", "开户"));
    EXPECT_EQ(w.lines()->rowCount(), 0);

    // With the dialog's 显示作废单据 the voided row is listed in red.
    mc::queries::AccountConditions shown;
    shown.showVoided = true;
    // The conditions box shows the dialog's conditions as text once they are set.
    w.setConditions(shown);
    EXPECT_FALSE(w.findChild<QLineEdit*>("conditions")->text().isEmpty());
    w.queryClick();
    ASSERT_EQ(w.rows()->rowCount(), unvoided + 1);
    ASSERT_TRUE(w.rows()->select("xfdh", xfdh));
    const QModelIndex row = w.rows()->grid()->selectionModel()->selectedRows().first();
    // The voided row is painted red; another row, row 1 when the voided row is first, keeps the
    // light blue background.
    EXPECT_EQ(row.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(w.rows()->grid()->model()->index(row.row() == 0 ? 1 : 0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(228, 237, 252));

    // Statistics by kind count only unvoided rows, with three series.
    w.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
    auto* page = w.statistics();
    message = mctest::answerNextMessageBox();
    // Counting with no grouping chosen is refused.
    page->countClick();
    EXPECT_EQ(*message, "请选择统计类型");
    countAndChart(page, "按会员统计", 1, 3);
    // Column 1 shows only for the by-member grouping, and the by-kind counts add up to the
    // unvoided rows although the list shows the voided row.
    EXPECT_FALSE(page->view()->grid()->isColumnHidden(1));  // 会员号 shows by member only
    countAndChart(page, "按操作类别统计", 1, 3);
    EXPECT_TRUE(page->view()->grid()->isColumnHidden(1));
    EXPECT_EQ(page->view()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "操作类别");
    EXPECT_EQ(page->view()->model()->sum("rs"), mc::Money::fromDouble(unvoided));
    page->chart()->setKind(mc::ui::QueryChart::Kind::Bar);
    // The window is shown and given 50 ms to lay out before it is passed to keep.
    w.show();
    QTest::qWait(50);
    keep(&w, "member-account-statistics.png");

    QTemporaryDir dir;
    message = mctest::answerNextMessageBox();
    // In the workbook row 1 holds the title, row 3 the headers with the member number in column 2,
    // and the data follows from row 4, so the last listed row is row 3 + listed and the row after
    // it is empty.
    ASSERT_TRUE(w.rows()->exportTo(dir.filePath("会员帐目.xlsx"), "会员帐目", mc::operatorName));
    EXPECT_EQ(*message, "数据成功导出");
    mc::WorkbookReader book;
    ASSERT_EQ(book.open(dir.filePath("会员帐目.xlsx")), mc::WorkbookReader::OpenResult::Opened);
    EXPECT_EQ(book.cell(1, 1), "会员帐目");
    EXPECT_EQ(book.cell(3, 2), "会员编号");
    const int listed = w.rows()->rowCount();  // the voided row too
    EXPECT_FALSE(book.cell(3 + listed, 2).isEmpty());  // the last row's member number
    EXPECT_TRUE(book.cell(4 + listed, 2).isEmpty());
}

TEST_F(MemberQueryWindows, AccountListShowsAPageFetchesMoreOnScrollAndSortsAndExportsEveryRow)
{
    // More rows than a page: voided deposits, which the books leave out, listed with 显示作废单据.
    const QVariant member = scalar(db(), "select pid from membercurlist where memberno = '00000001'");
    {
        // 1500 voided deposits of 1.00 to 1.96 written in one transaction, all at the moment the
        // set was made, so the shown list runs past one page.
        mc::db::Transaction t(db());
        for (int i = 0; i < 1500; ++i)
            mc::db::exec(db(),
                         "insert into memberxx(memberid, memberno, zmfs, jkfs, ckje, xfje, curye, issk, iszf, skdate, "
                         "bcdate, xfdh) values(?, '00000001', '存款', '现金', ?, 0, 0, ?, ?, ?, ?, '')",
                         {member, 1 + (i % 97) * 0.01, true, true, mctest::demoMade, mctest::demoMade});
        t.commit();
    }
    // The month is half open, from 1 December 00:00 up to but not including 1 January.
    const QVariantList month = {QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2027, 1, 1), QTime(0, 0))};
    const int total =
        scalar(db(), "select count(*) from memberxx where issk = true and skdate >= ? and skdate < ?", month).toInt();
    const mc::Money deposits = mc::Money::fromDouble(
        scalar(db(), "select sum(ckje) from memberxx where issk = true and skdate >= ? and skdate < ?", month).toDouble());

    Tfrmmemberzm w(db(), mctest::demoMade.date());
    w.resize(1300, 800);
    w.show();
    mc::queries::AccountConditions shown;
    shown.showVoided = true;
    w.setConditions(shown);
    w.queryClick();
    QTableView* grid = w.rows()->grid();
    // The first query reads one page of 1000 rows, yet the footer under the ckje column already
    // shows the whole list's deposits to two decimals.
    EXPECT_EQ(w.rows()->rowCount(), 1000);
    // The footer holds the whole list's sum, not the first page's.
    const int ckje = w.rows()->model()->columnOf("ckje");
    EXPECT_EQ(w.rows()->footer()->model()->index(0, ckje).data().toString(), deposits.text(2));

    // Scrolling to the bottom reads the next page.
    grid->scrollToBottom();
    QTest::qWait(10);
    EXPECT_GT(w.rows()->rowCount(), 1000);

    // A title click sorts every row, not the ones read so far.
    QHeaderView* titles = grid->horizontalHeader();
    // A click 5 pixels inside the ckje title reads every row and sorts them; the loop then checks
    // that the deposits never decrease.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(ckje) + 5, 5));
    ASSERT_EQ(w.rows()->rowCount(), total);
    EXPECT_EQ(grid->model()->headerData(ckje, Qt::Horizontal, Qt::DisplayRole).toString(), "存入");
    EXPECT_EQ(titles->sortIndicatorSection(), ckje);
    mc::Money previous = mc::Money::fromDouble(w.rows()->shownValue(0, "ckje").toDouble());
    for (int r = 1; r < total; ++r) {
        const mc::Money next = mc::Money::fromDouble(w.rows()->shownValue(r, "ckje").toDouble());
        ASSERT_LE(previous.units(), next.units()) << r;
        previous = next;
    }

    // A new query starts again from its first page in the list's own order; the export reads
    // the rest before writing.
    w.queryClick();
    EXPECT_EQ(w.rows()->rowCount(), 1000);
    EXPECT_EQ(titles->sortIndicatorSection(), -1);
    QTemporaryDir dir;
    auto message = mctest::answerNextMessageBox();
    ASSERT_TRUE(w.rows()->exportTo(dir.filePath("会员帐目.xlsx"), "会员帐目", mc::operatorName));
    EXPECT_EQ(*message, "数据成功导出");
    mc::WorkbookReader book;
    ASSERT_EQ(book.open(dir.filePath("会员帐目.xlsx")), mc::WorkbookReader::OpenResult::Opened);
    EXPECT_FALSE(book.cell(3 + total, 2).isEmpty());  // the last row's member number
    EXPECT_TRUE(book.cell(4 + total, 2).isEmpty());
}

TEST_F(MemberQueryWindows, ConditionsDialogHandsBackTheTickedKindsAndClearsToItsOpeningState)
{
    // The dialog pads member numbers to 8 digits and opens with every kind box, named "kind_" plus
    // its caption, ticked.
    Tfrmzmcx d(db(), 8);
    for (const mc::queries::KindBox& box : mc::queries::kindBoxes())
        EXPECT_TRUE(d.findChild<QCheckBox*>("kind_" + box.caption)->isChecked()) << box.caption.toStdString();
    d.findChild<QCheckBox*>("kind_开户")->setChecked(false);
    d.findChild<QLineEdit*>("memberno")->setText("12");
    // The class is chosen by its name, and the conditions hand back its number 0003.
    d.findChild<QComboBox*>("cardno")->setCurrentText("洗车十次卡");
    d.findChild<QCheckBox*>("showVoided")->setChecked(true);
    // Querying pads the number both in the conditions and in the box, and hands back the ticked
    // boxes without the one cleared.
    d.queryClick();
    ASSERT_TRUE(d.conditions().has_value());
    EXPECT_EQ(d.conditions()->memberno, "00000012");
    EXPECT_EQ(d.findChild<QLineEdit*>("memberno")->text(), "00000012");
    EXPECT_EQ(d.conditions()->cardno, "0003");
    EXPECT_FALSE(d.conditions()->boxes.contains("开户"));
    EXPECT_TRUE(d.conditions()->boxes.contains("取款"));
    EXPECT_TRUE(d.conditions()->showVoided);

    // Clearing returns to the opening state: every box ticked, no member number, the first class
    // entry and voided rows hidden.
    d.clearClick();
    EXPECT_TRUE(d.findChild<QCheckBox*>("kind_开户")->isChecked());
    EXPECT_TRUE(d.findChild<QLineEdit*>("memberno")->text().isEmpty());
    EXPECT_EQ(d.findChild<QComboBox*>("cardno")->currentIndex(), 0);
    EXPECT_FALSE(d.findChild<QCheckBox*>("showVoided")->isChecked());
}

TEST_F(MemberQueryWindows, MemberInfoTotalsTheListAndChartsItsStatistics)
{
    Tfrmmembercx w(db());
    w.resize(1300, 800);
    // Exporting before any query is refused, with a message other than the account window's.
    auto message = mctest::answerNextMessageBox();
    w.findChild<QPushButton*>("btnExport")->click();
    EXPECT_EQ(*message, "请先查询内容");

    w.queryClick();
    // The list is expected to hold every member but 0000, while the balance and uses totals are
    // compared with sums over every member row.
    const int members = scalar(db(), "select count(*) from membercurlist where memberno <> '0000'").toInt();
    EXPECT_EQ(w.members()->rowCount(), members);
    EXPECT_EQ(w.balanceTotal()->text(),
              mc::Money::fromDouble(scalar(db(), "select sum(curmoney) from membercurlist").toDouble()).text(2));
    EXPECT_EQ(w.usesTotal()->text(), scalar(db(), "select sum(curcs) from membercurlist").toString());

    // A kind narrows the list, and the statistics count what it listed.
    w.findChild<QComboBox*>("classname")->setCurrentText("储值卡");
    w.queryClick();
    const int stored = w.members()->rowCount();
    ASSERT_GT(stored, 0);
    ASSERT_LT(stored, members);
    w.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
    auto* page = w.statistics();
    countAndChart(page, "按会员性别", 1, 1);
    EXPECT_EQ(page->view()->model()->sum("rs"), mc::Money::fromDouble(stored));
    w.findChild<QComboBox*>("classname")->setCurrentIndex(0);
    w.queryClick();
    // With the kind reset the statistics by class give three groups.
    countAndChart(page, "按会员卡大类", 1, 1);
    EXPECT_EQ(page->view()->rowCount(), 3);
    page->chart()->setKind(mc::ui::QueryChart::Kind::Pie);
    w.show();
    QTest::qWait(50);
    keep(&w, "member-info-statistics.png");

    QTemporaryDir dir;
    message = mctest::answerNextMessageBox();
    // The statistics export puts its title in row 1 and the 卡大类 and 人数 headers in row 3.
    ASSERT_TRUE(page->view()->exportTo(dir.filePath("会员信息统计.xlsx"), "会员信息统计", mc::operatorName));
    mc::WorkbookReader book;
    ASSERT_EQ(book.open(dir.filePath("会员信息统计.xlsx")), mc::WorkbookReader::OpenResult::Opened);
    EXPECT_EQ(book.cell(1, 1), "会员信息统计");
    EXPECT_EQ(book.cell(3, 1), "卡大类");
    EXPECT_EQ(book.cell(3, 2), "人数");
}
