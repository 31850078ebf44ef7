/*
 * Provides the button row that list windows share, and the statistics page, which sets its grid (a
 * QueryView) beside a QueryChart of the same rows. listButtons connects 查询 to the window's own
 * callback and connects 打印 and 导出 directly to the view. On the page, countClick checks that a
 * grouping is chosen, resets counted_ and calls the window's count_ callback. That callback
 * answers with showCounted, which sets counted_, or with clear. exportClick relies on counted_,
 * and print relies on the grid's rows or on the chart.
 */
#include "query_pages.h"

#include "dialog_layout.h"
#include "globals.h"
#include "grid_print.h"
#include "query_chart.h"
#include "query_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace mc::ui {

QHBoxLayout* listButtons(QWidget* parent, QueryView* list, const QString& templateName, const QString& exportName,
                         std::function<void()> query)
{
    auto* queryButton = mc::namedButton(parent, QStringLiteral("查询"), "btnQuery");
    auto* printButton = mc::namedButton(parent, QStringLiteral("打印"), "btnPrint");
    auto* exportButton = mc::namedButton(parent, QStringLiteral("导出"), "btnExport");
    // The parent is the context object, so these connections end when the parent is destroyed.
    QObject::connect(queryButton, &QPushButton::clicked, parent, std::move(query));
    QObject::connect(printButton, &QPushButton::clicked, parent, [list, templateName] { list->print(templateName); });
    QObject::connect(exportButton, &QPushButton::clicked, parent, [parent, list, exportName] {
        // rowCount counts only the rows read so far, so the refusal comes only when not a single
        // row was read.
        if (list->rowCount() == 0)
            QMessageBox::information(parent->window(), parent->window()->windowTitle(), QStringLiteral("请先查询内容"));
        else
            list->exportAsk(exportName, exportName, mc::operatorName);
    });
    return mc::leftRow({queryButton, printButton, exportButton});
}

StatisticsPage::StatisticsPage(const QString& caption, const QStringList& groupings, const QueryColumns& columns,
                               const QString& labelColumn, const QStringList& chartValues, QString exportName,
                               QWidget* parent)
    : QWidget(parent), exportName_(std::move(exportName)), grouping_(new QComboBox(this)),
      view_(new QueryView("statisticsGrid", columns, this))
{
    grouping_->setObjectName(QStringLiteral("grouping"));
    // The empty first item stands for "no grouping chosen". Grouping i therefore sits at combo
    // index i+1, and choose and countClick convert between the two.
    grouping_->addItem(QString());
    grouping_->addItems(groupings);
    grouping_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chart_ = new QueryChart(view_, labelColumn, chartValues, this);
    chart_->setObjectName(QStringLiteral("statisticsChart"));
    chart_->setKind(QueryChart::Kind::Bar);
    auto* count = mc::namedButton(this, QStringLiteral("统计"), "btnStatistics");
    auto* printButton = mc::namedButton(this, QStringLiteral("打印"), "btnPrintStatistics");
    auto* more = mc::namedButton(this, QStringLiteral("◆"), "btnPrintMenu");
    auto* exportButton = mc::namedButton(this, QStringLiteral("导出"), "btnExportStatistics");
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("打印表格"), this, [this] { print(false); });
    menu->addAction(QStringLiteral("打印图形"), this, [this] { print(true); });
    // Opens the menu at the ◆ button's bottom-left corner, so it drops down just below the button.
    connect(more, &QPushButton::clicked, this, [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    bar_ = mc::leftRow({new QLabel(caption, this), grouping_, count, printButton, more, exportButton});
    auto* split = new QSplitter(this);
    split->addWidget(view_);
    split->addWidget(chart_);
    // Extra width from the splitter goes to the chart, which is at index 1.
    split->setStretchFactor(1, 1);
    split->setSizes({460, 740});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar_);
    layout->addWidget(split, 1);
    connect(count, &QPushButton::clicked, this, &StatisticsPage::countClick);
    connect(printButton, &QPushButton::clicked, this, [this] { print(false); });
    connect(exportButton, &QPushButton::clicked, this, &StatisticsPage::exportClick);
}

void StatisticsPage::addNote(const QString& text)
{
    // Places the note before the bar's last item instead of after it.
    bar_->insertWidget(bar_->count() - 1, new QLabel(text, this));
}

void StatisticsPage::choose(int grouping)
{
    grouping_->setCurrentIndex(grouping + 1);
}

bool StatisticsPage::countClick()
{
    // Index 0 is the blank item, so no grouping is chosen yet.
    if (grouping_->currentIndex() <= 0) {
        QMessageBox::information(window(), window()->windowTitle(), QStringLiteral("请选择统计类型"));
        return false;
    }
    // Reset before the callback, so that only a showCounted during this call makes the result
    // true. For example, with combo index 2 the callback gets grouping 1; if it then calls clear
    // or does nothing, false is returned.
    counted_ = false;
    if (count_)
        count_(grouping_->currentIndex() - 1);
    return counted_;
}

void StatisticsPage::showCounted(const QueryColumns& columns, const QList<QSqlRecord>& rows)
{
    view_->setColumns(columns);
    view_->load(rows);
    counted_ = true;
}

void StatisticsPage::showCounted(const QueryColumns& columns, QSqlQuery rows)
{
    view_->setColumns(columns);
    view_->load(std::move(rows));
    counted_ = true;
}

void StatisticsPage::clear()
{
    // Loading an empty list keeps the current columns and shows no rows.
    view_->load(QList<QSqlRecord>());
    counted_ = false;
}

void StatisticsPage::print(bool chartOnly)
{
    // Without a title callback, the chosen grouping's text is used. With no grouping chosen, that
    // text is the blank first item.
    const QString title = printTitle_ ? printTitle_() : grouping_->currentText();
    // The chart is printed even when there are no rows, but the grid is printed only when it has
    // at least one row.
    if (chartOnly)
        printShown(window(), chart_, title);
    else if (view_->rowCount() > 0)
        printShown(window(), view_->grid(), title);
}

void StatisticsPage::exportClick()
{
    // counted_ blocks export both before any count and after clear.
    if (!counted_ || view_->rowCount() == 0) {
        QMessageBox::information(window(), window()->windowTitle(), QStringLiteral("请先统计内容"));
        return;
    }
    view_->exportAsk(exportName_, exportName_, mc::operatorName);
}

}  // namespace mc::ui
