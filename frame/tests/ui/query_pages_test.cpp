// The query windows' shared pages: what the statistics page refuses, how its grid and chart follow
// the grouping, and the list buttons' refused export.

#include "modal_answer.h"
#include "query_chart.h"
#include "query_kit.h"
#include "query_pages.h"

#include <QChart>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPieSeries>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

using Kind = mc::ui::QueryColumn::Kind;

// Builds one grid row with the same two fields as columnsOf, label then qty; values are set by
// index, so the append order must stay label first, qty second.
QSqlRecord row(const QString& label, double qty)
{
    QSqlRecord r;
    r.append(QSqlField(QStringLiteral("label"), QMetaType(QMetaType::QString)));
    r.append(QSqlField(QStringLiteral("qty"), QMetaType(QMetaType::Double)));
    r.setValue(0, label);
    r.setValue(1, qty);
    return r;
}

// The first grouping totals by class, the second by goods: same statement columns, other titles.
mc::ui::QueryColumns columnsOf(int grouping)
{
    // Both groupings share the statement names label and qty, and only the first title differs;
    // the header assertions in the chart test read that title back to tell which grouping was
    // shown.
    return {{QStringLiteral("label"), grouping == 0 ? QStringLiteral("类别") : QStringLiteral("商品")},
            {QStringLiteral("qty"), QStringLiteral("数量"), Kind::Count, true}};
}

// Yields an empty list when the chart has no first series or it is not a pie, since
// QList::value(0) gives null and qobject_cast of null is null.
QStringList sliceLabels(mc::ui::QueryChart* chart)
{
    QStringList labels;
    if (auto* pie = qobject_cast<QPieSeries*>(chart->chart()->series().value(0)))
        for (const QPieSlice* s : pie->slices())
            labels << s->label();
    return labels;
}

// Holds a statistics page parented to window. asked logs every grouping the count callback
// received, found gives two rows for grouping 0 and three for grouping 1, and refuse makes the
// callback clear the page instead of showing rows.
struct Counting {
    QWidget window;
    mc::ui::StatisticsPage* page;
    QList<int> asked;
    QList<QList<QSqlRecord>> found = {{row("饮料", 3), row("洗车", 2)}, {row("可乐", 1), row("雪碧", 2), row("精洗", 2)}};
    bool refuse = false;

    Counting()
    {
        window.setWindowTitle(QStringLiteral("统计"));
        page = new mc::ui::StatisticsPage(QStringLiteral("统计条件"), {QStringLiteral("按类别"), QStringLiteral("按商品")},
                                          columnsOf(0), QStringLiteral("label"), {QStringLiteral("qty")},
                                          QStringLiteral("统计"), &window);
        // The callback captures this, so a Counting must stay where it was built; it logs the
        // grouping before deciding, so refused counts still appear in asked.
        page->setCount([this](int grouping) {
            asked << grouping;
            if (refuse)
                page->clear();
            else
                page->showCounted(columnsOf(grouping), found[grouping]);
        });
    }
    // The answer is armed before the click, and its text is read after the export click has raised
    // its box.
    QString exportRefusal()
    {
        const auto refused = mctest::answerNextMessageBox();
        page->exportClick();
        return *refused;
    }
};

}  // namespace

TEST(QueryPages, StatisticsAreRefusedWithoutAGroupingAndExportWithoutCountedRows)
{
    Counting c;
    const auto refused = mctest::answerNextMessageBox();
    // With no grouping chosen, countClick returns false before the callback runs, which the empty
    // asked confirms.
    EXPECT_FALSE(c.page->countClick());
    EXPECT_EQ(*refused, "请选择统计类型");
    EXPECT_TRUE(c.asked.isEmpty());
    EXPECT_EQ(c.exportRefusal(), "请先统计内容");

    // A count that found nothing, and a count the window refused after rows were shown.
    c.found[0].clear();
    // found[0] was emptied, so this count succeeds but shows no rows, and export still refuses.
    c.page->choose(0);
    EXPECT_TRUE(c.page->countClick());
    EXPECT_EQ(c.exportRefusal(), "请先统计内容");
    c.page->choose(1);
    ASSERT_TRUE(c.page->countClick());
    EXPECT_EQ(c.page->view()->rowCount(), 3);
    c.refuse = true;
    // With refuse set, the callback clears the page, countClick reports false and the three rows
    // shown before are gone, so export refuses again.
    EXPECT_FALSE(c.page->countClick());
    EXPECT_EQ(c.page->view()->rowCount(), 0);
    EXPECT_EQ(c.exportRefusal(), "请先统计内容");
    // Three callbacks in all: the first refused click never reached it, the later three clicks
    // did.
    EXPECT_EQ(c.asked, (QList<int>{0, 1, 1}));
}

TEST(QueryPages, TheGridAndChartFollowTheGroupingAndTheChartKeepsItsType)
{
    Counting c;
    // The pie kind is set before any count, so the later check proves a regrouping keeps it.
    c.page->chart()->setKind(mc::ui::QueryChart::Kind::Pie);
    c.page->choose(0);
    ASSERT_TRUE(c.page->countClick());
    EXPECT_EQ(sliceLabels(c.page->chart()), (QStringList{"饮料", "洗车"}));
    EXPECT_EQ(c.page->view()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "类别");

    c.page->choose(1);
    ASSERT_TRUE(c.page->countClick());
    EXPECT_EQ(c.page->grouping()->currentText(), "按商品");
    EXPECT_EQ(c.page->chart()->kind(), mc::ui::QueryChart::Kind::Pie);
    EXPECT_EQ(sliceLabels(c.page->chart()), (QStringList{"可乐", "雪碧", "精洗"}));
    EXPECT_EQ(c.page->view()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "商品");
}

TEST(QueryPages, TheListButtonsQueryAndRefuseToExportAnEmptyList)
{
    QWidget window;
    // The view is parented to window; listButtons returns a layout whose buttons are found by the
    // object names btnQuery and btnExport.
    auto* list = new mc::ui::QueryView("listGrid", columnsOf(0), &window);
    int queried = 0;
    auto* row = mc::ui::listButtons(&window, list, QStringLiteral("spxs"), QStringLiteral("明细"), [&] { ++queried; });
    window.setLayout(row);
    window.findChild<QPushButton*>("btnQuery")->click();
    EXPECT_EQ(queried, 1);
    const auto refused = mctest::answerNextMessageBox();
    window.findChild<QPushButton*>("btnExport")->click();
    // The query callback only counts clicks, so the list is still empty and export is refused.
    EXPECT_EQ(*refused, "请先查询内容");
}
