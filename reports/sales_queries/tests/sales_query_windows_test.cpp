// The goods sales and the points query windows with their conditions dialogs, offscreen, on the
// demonstration set.

#include "condition_dialogs.h"
#include "demo_set_fixture.h"
#include "frmjfcx.h"
#include "frmspxs.h"
#include "globals.h"
#include "modal_answer.h"
#include "sales_query_windows.h"
#include "window_registry.h"
#include "utils/workbook_reader.h"

#include <QBarSeries>
#include <QChart>
#include <QLineSeries>
#include <QLineEdit>
#include <QPieSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

using namespace mc::reports;
using mc::db::exec;

namespace {

// Works on the demonstration set plus one December sale of 001002, with member numbers eight
// digits wide and the operator named for the export's maker line.
class SalesQueryWindows : public mctest::DemoSetTest {
protected:
    void SetUp() override
    {
        DemoSetTest::SetUp();
        fill();
        exec(db(), "update kccl set jthdate = ? where czsm = '初始'", {mctest::demoMade});
        // One voucher that earns points, for the points query.
        exec(db(), "update xfjf set jfzt = ?", {true});
        // The sale is on 10 December, inside the range that every test queries.
        const auto sold = sell(db(), "100001", "001002", 2, QDateTime(QDate(2026, 12, 10), QTime(11, 0)));
        ASSERT_TRUE(sold.ok) << sold.message.toStdString();
        // queryClick reads mc::settings.memberws to pad member numbers, which turns 1 into
        // 00000001 in the points test. Both globals are process-wide and stay set after the test.
        mc::settings.memberws = 8;
        mc::operatorName = "系统管理员";
    }
    // Returns the values as the view shows them, row by row in the view's current order, so a sort
    // shows up here.
    static QStringList shown(mc::ui::QueryView* view, const QString& column)
    {
        QStringList out;
        for (int r = 0; r < view->rowCount(); ++r)
            out << view->shownValue(r, column).toString();
        return out;
    }
    // Returns only which values appear, for checks that a filter left a single kind or member.
    static QSet<QString> distinct(mc::ui::QueryView* view, const QString& column)
    {
        const QStringList values = shown(view, column);
        return {values.begin(), values.end()};
    }
    static QString footer(mc::ui::QueryView* view, const QString& column)
    {
        // The footer is a one-row grid whose columns line up with the list's, so the list model's
        // column index for a name also finds that column's total.
        return view->footer()->model()->index(0, view->model()->columnOf(column)).data().toString();
    }
};

TEST_P(SalesQueryWindows, GoodsSalesListsTotalsChartsAndExportsTheTotals)
{
    Tfrmspxs window(db());
    window.setDates(QDate(2026, 12, 1), QDate(2026, 12, 31));
    window.queryClick();
    mc::ui::QueryView* list = window.movements();
    ASSERT_GT(list->rowCount(), 2);
    // The sales of tea: retail 3.5 and cost 2, so 1.5 of profit on each.
    const mc::Money teaSold = mc::Money::fromDouble(mc::db::scalar(db(), "select sum(spnum) from xfsp where spno = '001002'").toDouble());
    EXPECT_EQ(footer(list, "xssl"), teaSold.text(0));
    EXPECT_EQ(footer(list, "xsml"), mc::Money::fromDouble(teaSold.toDouble() * 1.5).text(2));
    // A title click on a computed column sorts by its values.
    list->grid()->sortByColumn(list->model()->columnOf("xsml"), Qt::DescendingOrder);
    // 3 × 1.5 = 4.5 is the largest profit of any single row, so it leads after the descending
    // sort.
    EXPECT_EQ(list->shownValue(0, "xsml").toDouble(), 4.5);  // the voucher that bought three teas

    // Only sales, through the conditions dialog.
    Tfrmspcxzh dialog(db());
    for (const QString& kind : goodsMovementKinds)
        dialog.setTicked(kind, kind == "销售");
    dialog.queryClick();
    ASSERT_TRUE(dialog.conditions());
    window.setConditions(*dialog.conditions());
    // With no members, KindConditions::text gives only the kind part.
    EXPECT_EQ(window.findChild<QLineEdit*>("conditions")->text(), "类别: 销售");
    window.queryClick();
    EXPECT_EQ(distinct(list, "czsm"), QSet<QString>{"销售"});
    // clearClick ticks every box again, and queryClick then finds them all ticked and hands back
    // no kinds. The window still keeps the 销售 condition it was given above.
    dialog.clearClick();
    dialog.queryClick();
    EXPECT_TRUE(dialog.conditions()->kinds.isEmpty());  // every kind ticked: no condition

    // refused receives the text of the next message box once the call below has shown it.
    const auto refused = mctest::answerNextMessageBox();
    EXPECT_FALSE(window.totalsClick());
    EXPECT_EQ(*refused, "请选择统计类型");
    window.chooseTotals(GoodsTotals::QuantityByGoods);
    ASSERT_TRUE(window.totalsClick());
    // Only tea was sold in the period and the window still limits the totals to 销售, so a single
    // code is totalled.
    EXPECT_EQ(shown(window.totals(), "code"), (QStringList{"001002"}));
    // The chart follows the type picked, and keeps it when the grouping changes.
    window.chart()->setKind(mc::ui::QueryChart::Kind::Pie);
    ASSERT_EQ(window.chart()->chart()->series().size(), 1);
    EXPECT_NE(qobject_cast<QPieSeries*>(window.chart()->chart()->series()[0]), nullptr);
    window.chart()->setKind(mc::ui::QueryChart::Kind::Bar);
    ASSERT_EQ(window.chart()->chart()->series().size(), 1);
    EXPECT_EQ(qobject_cast<QBarSeries*>(window.chart()->chart()->series()[0])->count(), 4);
    window.chart()->setKind(mc::ui::QueryChart::Kind::Line);
    EXPECT_EQ(window.chart()->chart()->series().size(), 4);

    // Clears the window's conditions, so the amount totals take every movement kind; the chart
    // keeps the Line kind picked above.
    window.setConditions({});
    window.chooseTotals(GoodsTotals::AmountByGoods);
    ASSERT_TRUE(window.totalsClick());
    EXPECT_EQ(window.chart()->kind(), mc::ui::QueryChart::Kind::Line);
    const auto axes = window.chart()->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    EXPECT_EQ(axes[0]->titleText(), "金额");
    // One class is one point on each line, under an axis that reaches its amount.
    window.chooseTotals(GoodsTotals::AmountByClass);
    ASSERT_TRUE(window.totalsClick());
    ASSERT_EQ(window.totals()->rowCount(), 1);
    const auto* axis = qobject_cast<QValueAxis*>(window.chart()->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    // The axis starts at 0 and its top reaches at least the class's jhsl, so the point falls
    // inside the chart.
    EXPECT_EQ(axis->min(), 0);
    EXPECT_GE(axis->max(), window.totals()->shownValue(0, "jhsl").toDouble());
    const auto* line = qobject_cast<QLineSeries*>(window.chart()->chart()->series().value(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), 1);
    // A line of one point has no segment to draw, so the point itself has to be visible.
    EXPECT_TRUE(line->pointsVisible());
    // Goes back to amounts by goods, the totals the export below writes.
    window.chooseTotals(GoodsTotals::AmountByGoods);
    ASSERT_TRUE(window.totalsClick());

    QTemporaryDir dir;
    const QString path = dir.path() + "/商品统计.xlsx";
    // done receives the text of the message box the export shows when it succeeds.
    const auto done = mctest::answerNextMessageBox();
    ASSERT_TRUE(window.totals()->exportTo(path, "商品统计", mc::operatorName));
    EXPECT_EQ(*done, "数据成功导出");
    mc::WorkbookReader book;
    // Cells are 1-based: the title is in row 1, the column titles in row 3 and the goods from row
    // 4.
    ASSERT_EQ(book.open(path), mc::WorkbookReader::OpenResult::Opened);
    EXPECT_EQ(book.cell(1, 1), "商品统计");
    const QStringList titles = {"商品代码", "商品名称", "进货金额", "销售金额", "采购退货金额", "销售退货金额"};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(book.cell(3, c + 1), titles[c]) << c;
    // Water: 100 bottles at 1 to start; tea: 50 at 2 to start and its sales at 3.5.
    EXPECT_EQ(book.cell(4, 1), "001001");
    EXPECT_EQ(book.cell(4, 2), "矿泉水");
    EXPECT_EQ(book.cell(4, 3), "100");
    EXPECT_EQ(book.cell(5, 2), "绿茶");
    EXPECT_EQ(book.cell(5, 3), "100");
    // The tea's sales amount is teaSold × 3.5, compared as the text QString::number gives with 'g'
    // and 15 significant digits.
    EXPECT_EQ(book.cell(5, 4), QString::number(teaSold.toDouble() * 3.5, 'g', 15));
    EXPECT_EQ(book.lastRow(), 7);  // two goods, an empty row and the maker's line
}

TEST_P(SalesQueryWindows, PointsListsOneMemberPaddedAndNarrowsByKind)
{
    Tfrmjfcx window(db());
    window.setDates(QDate(2026, 12, 1), QDate(2026, 12, 31));
    // queryClick pads "1" to 00000001 and writes the padded number back into the box.
    window.setMemberNo("1");
    window.queryClick();
    EXPECT_EQ(window.findChild<QLineEdit*>("memberno")->text(), "00000001");
    mc::ui::QueryView* rows = window.rows();
    ASSERT_GT(rows->rowCount(), 0);
    EXPECT_EQ(distinct(rows, "memberno"), QSet<QString>{"00000001"});
    // The member's balance in membercurlist must equal the sum of its points rows, and the footers
    // must give the same difference. The footers total only the listed rows, so this needs all of
    // the member's rows to fall inside December.
    const int points = mc::db::scalar(db(), "select xfjf from membercurlist where memberno = '00000001'").toInt();
    const int earned = mc::db::scalar(db(), "select sum(hdjf) - sum(kcjf) from memberjf where memberno = '00000001'").toInt();
    EXPECT_EQ(earned, points);
    EXPECT_EQ(footer(rows, "hdjf").toInt() - footer(rows, "kcjf").toInt(), points);

    // Empties the member number so the next query is limited only by the dialog's conditions.
    window.setMemberNo({});
    Tfrmjfzhcx dialog(db());
    for (const QString& kind : pointsKinds)
        dialog.setTicked(kind, kind == "消费积分");
    // The member condition keeps members on 00000001's card; together with 消费积分 as the only ticked
    // kind, every listed row must be of that kind.
    dialog.setMembers({{"cardno", "=", mc::db::scalar(db(), "select cardno from membercurlist where memberno = '00000001'").toString()}});
    dialog.queryClick();
    window.setConditions(*dialog.conditions());
    window.queryClick();
    ASSERT_GT(rows->rowCount(), 0);
    EXPECT_EQ(distinct(rows, "jffs"), QSet<QString>{"消费积分"});
    // Backspace takes the whole condition away.
    auto* conditions = window.findChild<QLineEdit*>("conditions");
    conditions->setFocus();
    // Moves the cursor to the end without selecting; the key then clears the whole condition
    // rather than one character.
    conditions->end(false);
    QTest::keyClick(conditions, Qt::Key_Backspace);
    EXPECT_TRUE(conditions->text().isEmpty());
    // filter() reads the window's stored conditions, so both lists being empty shows that the
    // value was cleared, not only the text.
    EXPECT_TRUE(window.filter().kinds.isEmpty() && window.filter().members.isEmpty());
}

TEST_P(SalesQueryWindows, TheMenuItemsOpenTheirWindows)
{
    // Opens the account connection on the scratch database before the windows are built, and
    // closes it again after the loop.
    mc::db::openSqlite(mc::db::accountConnection, scratch->sqliteFile());
    registerSalesQueryWindows();
    // N14 and J3 are menu items, and each must create a widget with its window's object name. The
    // unique_ptr deletes each widget before the next pass.
    for (const auto& [item, name] : {std::pair{"N14", "frmspxs"}, std::pair{"J3", "frmjfcx"}}) {
        const mc::WindowEntry* entry = mc::registeredWindow(QString::fromLatin1(item));
        ASSERT_NE(entry, nullptr) << item;
        std::unique_ptr<QWidget> opened(entry->create(nullptr));
        EXPECT_EQ(opened->objectName(), QString::fromLatin1(name)) << item;
    }
    mc::db::closeConnection(mc::db::accountConnection);
}

// Only the SQLite engine runs this suite.
INSTANTIATE_TEST_SUITE_P(Sqlite, SalesQueryWindows, testing::Values(mctest::Engine::Sqlite), mctest::engineName);

}  // namespace
