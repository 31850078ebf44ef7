// The query-window kit: sorting by values (computed columns too), exact footer sums, rows
// chosen by column name, export read back, the print source and the chart.

#include "database.h"
#include "modal_answer.h"
#include "qt_print.h"
#include "query_chart.h"
#include "query_kit.h"
#include "utils/workbook_reader.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHeaderView>
#include <QLineSeries>
#include <QPieSeries>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

using Kind = mc::ui::QueryColumn::Kind;

// Each test gets its own in-memory SQLite connection named "querykit", holding three goods rows
// whose prices sort differently as text and as values.
class QueryKit : public testing::Test {
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase("QSQLITE", "querykit");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        mc::db::exec(db, "create table goods(spno text, spname text, price double, qty double, sold date, "
                         "special boolean, pid integer)");
        // Shown as text these sort 10.00 < 100.00 < 9.50; as values 9.50 < 10.00 < 100.00.
        mc::db::exec(db, "insert into goods values ('A', '可乐', 10, 3, '2027-01-31 00:00:00', 1, 7),"
                         "('B', '洗车', 9.5, 20, '2027-02-01 00:00:00', 0, 8),"
                         "('C', '雪碧', 100, 0.5, null, 0, 9)");
    }
    void TearDown() override
    {
        // The handle is released before removeDatabase, so the connection is not removed while
        // still in use.
        db = {};
        QSqlDatabase::removeDatabase("querykit");
    }

    // Inferred from use below: the fourth entry marks a column as summed, the fifth as hidden, and
    // the sixth gives a function that computes the value from the row.
    static mc::ui::QueryColumns columns()
    {
        return {
            {"spno", "商品代码"},
            {"spname", "商品名称"},
            {"price", "单价", Kind::Money},
            {"qty", "数量", Kind::Count, true},
            // Not in the statement: price × quantity.
            {"amount", "金额", Kind::Money, true, false,
             [](const QSqlRecord& r) { return r.value("price").toDouble() * r.value("qty").toDouble(); }},
            {"sold", "日期", Kind::Date},
            {"special", "特价", Kind::Bool},
            {"pid", "", Kind::Count, false, true},
        };
    }
    QSqlQuery all() { return mc::db::browse(db, "select * from goods order by spno"); }

    // Codes are read through shownValue in display order, so any sort applied to the grid shows in
    // the result.
    QStringList shownCodes(const mc::ui::QueryView& view)
    {
        QStringList codes;
        for (int r = 0; r < view.rowCount(); ++r)
            codes << view.shownValue(r, "spno").toString();
        return codes;
    }

    QSqlDatabase db;
};

TEST_F(QueryKit, TitleClicksSortByValueIncludingComputedColumns)
{
    mc::ui::QueryView view("goodsGrid", columns());
    view.resize(900, 300);
    view.show();
    view.load(all());
    EXPECT_EQ(shownCodes(view), QStringList({"A", "B", "C"}));  // the statement's order at first
    // Money shows with two decimals, counts with only the digits needed, a null date as empty
    // text, and true as "√".
    EXPECT_EQ(view.grid()->model()->index(0, 2).data().toString(), "10.00");
    EXPECT_EQ(view.grid()->model()->index(2, 3).data().toString(), "0.5");
    EXPECT_EQ(view.grid()->model()->index(2, 5).data().toString(), "");  // no date
    EXPECT_EQ(view.grid()->model()->index(0, 6).data().toString(), "√");
    EXPECT_TRUE(view.grid()->isColumnHidden(7));

    // A click on the title of 单价 sorts by the amounts, not by their text.
    QHeaderView* header = view.grid()->horizontalHeader();
    // The click lands 5 pixels into the 单价 section, halfway down the header.
    const QPoint title(header->sectionViewportPosition(2) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(shownCodes(view), QStringList({"B", "A", "C"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // A second click on the same title reverses the order.
    EXPECT_EQ(shownCodes(view), QStringList({"C", "A", "B"}));

    // The computed amounts are 30, 190 and 50.
    view.grid()->sortByColumn(4, Qt::AscendingOrder);
    // The computed column sorts by value: 30 (A), 50 (C), 190 (B).
    EXPECT_EQ(shownCodes(view), QStringList({"A", "C", "B"}));
    // Empty dates sort first; the order holds over a new load.
    view.grid()->sortByColumn(5, Qt::DescendingOrder);
    // Sorting descending by date puts B (02-01) before A (01-31), with C's empty date last. The
    // reload keeps that sort.
    view.load(all());
    EXPECT_EQ(shownCodes(view), QStringList({"B", "A", "C"}));
}

TEST_F(QueryKit, TheFooterSumsExactly)
{
    // A thousand amounts of 0.1 and one of 0.0048: added as doubles they drift off 100.0048.
    mc::db::exec(db, "delete from goods");
    for (int i = 0; i < 1000; ++i)
        mc::db::exec(db, "insert into goods(spno, price, qty) values (?, 0.1, 1)", {QString::number(i)});
    // This row adds 0.0048 to the price total and 0.0048 × 2.5 = 0.012 to the amount total.
    mc::db::exec(db, "insert into goods(spno, price, qty) values ('x', 0.0048, 2.5)");
    mc::ui::QueryColumns described = columns();
    // The copy's price column is marked as summed, so it gets a footer total too.
    described[2].summed = true;
    mc::ui::QueryView view("goodsGrid", described);
    view.load(all());
    // One Money unit is 0.0001. A thousand prices of 0.1 make 1000000 units, and 0.0048 adds 48.
    EXPECT_EQ(view.model()->sum("price"), mc::Money::fromUnits(1000048));
    EXPECT_EQ(view.model()->sum("amount"), mc::Money::fromUnits(1000120));  // 0.0048 × 2.5 = 0.012

    const QAbstractItemModel* footer = view.footer()->model();
    ASSERT_FALSE(view.footer()->isHidden());
    EXPECT_EQ(footer->index(0, 0).data().toString(), "合计");
    EXPECT_EQ(footer->index(0, 1).data().toString(), "");
    // The footer rounds money to two places: 100.0048 shows as "100.00" and 100.012 as "100.01".
    // The quantity 1000 + 2.5 shows as "1002.5".
    EXPECT_EQ(footer->index(0, 2).data().toString(), "100.00");
    EXPECT_EQ(footer->index(0, 3).data().toString(), "1002.5");
    EXPECT_EQ(footer->index(0, 4).data().toString(), "100.01");

    // A list without summed columns has no footer.
    mc::ui::QueryView plain("plainGrid", {{"spno", "商品代码"}});
    EXPECT_TRUE(plain.footer()->isHidden());
}

TEST_F(QueryKit, APagedListReadsOnDemandSortsEveryRowAndShowsTheGivenFooter)
{
    // Codes 00…09 with prices falling as the codes rise.
    mc::db::exec(db, "delete from goods");
    // Prices fall from 20 for "00" to 11 for "09".
    for (int i = 0; i < 10; ++i)
        mc::db::exec(db, "insert into goods(spno, price, qty) values (?, ?, 1)",
                     {QStringLiteral("0%1").arg(i), 20 - i});
    QList<std::pair<int, int>> asked;
    // Each call the view makes is logged as (offset, limit), and the reader returns that slice in
    // code order.
    const auto reader = [&](int offset, int limit) {
        asked << std::pair{offset, limit};
        QList<QSqlRecord> rows;
        QSqlQuery q = mc::db::exec(db, "select * from goods order by spno limit ? offset ?", {limit, offset});
        while (q.next())
            rows << q.record();
        return rows;
    };
    mc::ui::QueryView view("goodsGrid", columns());
    view.resize(900, 300);
    view.show();
    view.grid()->sortByColumn(0, Qt::DescendingOrder);  // a sort kept from an earlier list
    // The total is 10 rows, read 3 at a time. The footer shows the totals given here rather than
    // sums of the loaded rows: 123456 units reads "12.3456", and 5 units rounds to "0.00".
    view.loadPaged(reader, 10, {{"qty", mc::Money::fromUnits(123456)}, {"amount", mc::Money::fromUnits(5)}}, 3);
    EXPECT_EQ(shownCodes(view), QStringList({"00", "01", "02"}));  // the list's own order
    EXPECT_EQ(view.footer()->model()->index(0, 3).data().toString(), "12.3456");
    EXPECT_EQ(view.footer()->model()->index(0, 4).data().toString(), "0.00");
    // One fetch adds one more page of three rows.
    view.model()->fetchMore({});
    EXPECT_EQ(view.rowCount(), 6);

    // A title click reads the rest in one go, then sorts all of it.
    QHeaderView* header = view.grid()->horizontalHeader();
    // A title click reads the remaining four rows in a single call and then sorts all ten by
    // ascending price, cheapest "09" first.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(shownCodes(view), QStringList({"09", "08", "07", "06", "05", "04", "03", "02", "01", "00"}));
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{0, 3}, {3, 3}, {6, 4}}));
    EXPECT_FALSE(view.model()->canFetchMore({}));

    // Rows gone since the count end the list where the reading ends.
    mc::db::exec(db, "delete from goods where spno > '06'");
    view.loadPaged(reader, 10, {}, 3);
    view.model()->fetchAll();
    EXPECT_EQ(view.rowCount(), 7);
    EXPECT_FALSE(view.model()->canFetchMore({}));

    // A full load sums its rows again.
    view.load(all());
    // After a full load the footer is summed from the loaded rows again: seven quantities of 1
    // make "7".
    EXPECT_EQ(view.footer()->model()->index(0, 3).data().toString(), "7");
    EXPECT_FALSE(view.model()->canFetchMore({}));
}

TEST_F(QueryKit, TheSelectedRowIsReadByColumnName)
{
    mc::ui::QueryView view("goodsGrid", columns());
    view.load(all());
    EXPECT_FALSE(view.selected("pid").isValid());  // nothing selected
    // Sorting descending by price gives C (100), A (10), B (9.5).
    view.grid()->sortByColumn(2, Qt::DescendingOrder);  // C, A, B: shown rows differ from loaded rows
    ASSERT_TRUE(view.select("spno", "A"));
    // A is at shown row 1, though it is loaded row 0.
    EXPECT_EQ(view.grid()->selectionModel()->selectedRows().value(0).row(), 1);
    // Hidden and computed columns can still be read from the selected row.
    EXPECT_EQ(view.selected("pid").toInt(), 7);         // a hidden column
    EXPECT_EQ(view.selected("spname").toString(), "可乐");
    EXPECT_DOUBLE_EQ(view.selected("amount").toDouble(), 30);  // a computed one
    EXPECT_FALSE(view.select("spno", "Z"));
}

TEST_F(QueryKit, TheExportHasTheTitlesAndNumbersAsNumbers)
{
    QTemporaryDir dir;
    mc::ui::QueryView view("goodsGrid", columns());
    view.setWindowTitle("商品信息");
    view.load(all());
    // Sorting ascending by price gives B, A, C.
    view.grid()->sortByColumn(2, Qt::AscendingOrder);  // B, A, C
    const QString path = dir.path() + "/商品.xlsx";
    const auto message = mctest::answerNextMessageBox();
    ASSERT_TRUE(view.exportTo(path, "商品信息", "张三"));
    EXPECT_EQ(*message, "数据成功导出");

    mc::WorkbookReader book;
    ASSERT_EQ(book.open(path), mc::WorkbookReader::OpenResult::Opened);
    // The title goes in row 1, the column titles in row 3, and the data starts at row 4.
    EXPECT_EQ(book.cell(1, 1), "商品信息");
    const QStringList titles = {"商品代码", "商品名称", "单价", "数量", "金额", "日期", "特价"};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(book.cell(3, c + 1), titles[c]) << c;
    EXPECT_EQ(book.cell(3, 8), "");  // the hidden column stays out
    EXPECT_EQ(book.cell(4, 8), "");
    // Rows in the shown order; a number cell reads as a general cell shows it ("9.5"), where
    // text would have kept "9.50".
    EXPECT_EQ(book.cell(4, 1), "B");
    EXPECT_EQ(book.cell(4, 3), "9.5");
    EXPECT_EQ(book.cell(4, 4), "20");
    EXPECT_EQ(book.cell(4, 5), "190");
    EXPECT_EQ(book.cell(5, 3), "10");
    EXPECT_EQ(book.cell(6, 4), "0.5");
    // Dates export as year-month-day without the time.
    EXPECT_EQ(book.cell(4, 6), "2027-02-01");
    EXPECT_EQ(book.cell(5, 7), "√");
    // A false boolean exports as an empty cell.
    EXPECT_EQ(book.cell(4, 7), "");
}

TEST_F(QueryKit, ThePrintSourceHoldsTheStatementsColumnsAndTheComputedOnesInShownOrder)
{
    mc::ui::QueryView view("goodsGrid", columns());
    view.load(all());
    view.grid()->sortByColumn(4, Qt::DescendingOrder);  // B, C, A
    QList<int> order;
    for (int r = 0; r < view.rowCount(); ++r)
        order << view.grid()->model()->index(r, 0).data().toString().at(0).unicode() - 'A';
    const mc::reports::DataSource source = view.model()->dataSource(order);
    // The source lists the statement's columns in statement order, including the hidden pid,
    // followed by the computed amount.
    EXPECT_EQ(source.columns(), QStringList({"spno", "spname", "price", "qty", "sold", "special", "pid", "amount"}));
    ASSERT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.value(0, source.column("spno")).toString(), "B");
    EXPECT_DOUBLE_EQ(source.value(0, source.column("amount")).toDouble(), 190);
    EXPECT_EQ(source.value(2, source.column("pid")).toInt(), 7);
}

TEST_F(QueryKit, TheChartDrawsTheShownRowsAsTheUserPicks)
{
    mc::ui::QueryView view("goodsGrid", columns());
    view.load(all());
    // Rows are labelled by spname, with one value series each for qty and amount.
    mc::ui::QueryChart chart(&view, "spname", {"qty", "amount"});

    auto* bars = qobject_cast<QBarSeries*>(chart.chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 2);
    EXPECT_EQ(bars->barSets()[1]->label(), "金额");
    // Bars follow the loaded order A, B, C, so index 1 of the amount set is B's 190.
    EXPECT_DOUBLE_EQ(bars->barSets()[1]->at(1), 190);

    chart.setKind(mc::ui::QueryChart::Kind::Line);
    // The line chart has one series per value column.
    ASSERT_EQ(chart.chart()->series().size(), 2);
    auto* line = qobject_cast<QLineSeries*>(chart.chart()->series()[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->at(2).y(), 0.5);

    chart.setKind(mc::ui::QueryChart::Kind::Pie);
    auto* pie = qobject_cast<QPieSeries*>(chart.chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    // The pie uses the first value column, qty, with one slice per row; slice 1 is B's 20.
    ASSERT_EQ(pie->count(), 3);
    EXPECT_EQ(pie->slices()[0]->label(), "可乐");
    EXPECT_DOUBLE_EQ(pie->slices()[1]->value(), 20);

    // A new load redraws it.
    mc::db::exec(db, "delete from goods where spno = 'C'");
    view.load(all());
    pie = qobject_cast<QPieSeries*>(chart.chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    // The chart redraws itself on the view's new load, without being rebuilt.
    EXPECT_EQ(pie->count(), 2);
}

}  // namespace

TEST_F(QueryKit, NewColumnsReplaceTheGridAndItsFooter)
{
    mc::ui::QueryView view("goodsGrid", columns());
    view.load(all());
    // A statistics grid whose grouping changes: other columns, one hidden, no rows until loaded.
    view.setColumns({{"spname", "名称"}, {"spno", "代码", Kind::Text, false, true}, {"price", "单价", Kind::Money, true}});
    // Setting new columns empties the rows until the next load and rebuilds the footer to match
    // the new columns.
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_EQ(view.model()->columnCount(), 3);
    EXPECT_TRUE(view.grid()->isColumnHidden(1));
    EXPECT_EQ(view.footer()->model()->columnCount(), 3);
    view.load(all());
    // The summed price over all three rows is 10 + 9.5 + 100 = 119.50.
    EXPECT_EQ(view.footer()->model()->index(0, 2).data().toString(), "119.50");
    EXPECT_EQ(view.footer()->model()->index(0, 0).data().toString(), "合计");
}

TEST_F(QueryKit, TwoLevelTitlesTakeTwoLinesAndKeepTheirTitleForExport)
{
    mc::ui::QueryView plain("plainGrid", {{"spno", "商品代码"}, {"qty", "数量", Kind::Count}});
    // A "|" in a title splits it into two header lines. The model keeps the full text, which is
    // what export uses.
    mc::ui::QueryView banded("bandedGrid", {{"spno", "商品代码"}, {"qty", "销售|数量", Kind::Count}, {"price", "销售|单价", Kind::Money}});
    plain.load(all());
    banded.load(all());
    EXPECT_GE(banded.grid()->horizontalHeader()->sizeHint().height(),
              2 * plain.grid()->horizontalHeader()->sizeHint().height() - 1);
    EXPECT_EQ(banded.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "销售|数量");
    // Title clicks still sort.
    banded.grid()->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    EXPECT_EQ(shownCodes(banded), (QStringList{"C", "A", "B"}));
    banded.resize(400, 200);
    banded.show();
    // The short wait lets the banded header paint.
    QTest::qWait(20);  // paints the banded header without complaint
}

TEST_F(QueryKit, EverySeriesFitsTheValueAxisAsLinesAndBars)
{
    mc::ui::QueryView view("goodsGrid", columns());
    view.load(all());
    // The first series (quantities up to 20) is far smaller than the second (amounts up to 190).
    mc::ui::QueryChart chart(&view, "spname", {"qty", "amount"});
    // For both lines and bars, the vertical axis must span from 0 up to the largest series, 190,
    // so the larger series is not cut off.
    for (const auto kind : {mc::ui::QueryChart::Kind::Line, mc::ui::QueryChart::Kind::Bar}) {
        chart.setKind(kind);
        auto* values = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(values, nullptr);
        EXPECT_GE(values->max(), 190);
        EXPECT_LE(values->min(), 0);
    }
}
