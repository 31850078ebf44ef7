#pragma once
// The pages the query windows share.
//
// The buttons over a list: 查询, 打印 (the list's report template) and 导出, refused with
// "请先查询内容" while the list shows nothing.
//
//     layout->addLayout(mc::ui::listButtons(this, rows_, "memberjf", "会员积分", [this] { queryClick(); }));
//
// The statistics page: a caption and the groupings, 统计, 打印, "◆" (打印表格 / 打印图形), 导出, the
// grid and its chart. The window counts; the page refuses 统计 without a grouping and 导出
// before a count, and prints the grid or the chart under the grouping's name.
//
//     statistics_ = new mc::ui::StatisticsPage("统计条件", groupingNames, columns, "grp", {"rs"},
//                                              "会员帐目统计", this);
//     statistics_->setCount([this](int grouping) { count(grouping); });  // showCounted or clear

#include "query_columns.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;

namespace mc::ui {

class QueryChart;
class QueryView;

// 查询, 打印 and 导出 in a row (btnQuery, btnPrint, btnExport): 打印 opens `templateName` over the
// shown rows, 导出 writes them under `exportName`.
QHBoxLayout* listButtons(QWidget* parent, QueryView* list, const QString& templateName, const QString& exportName,
                         std::function<void()> query);

class StatisticsPage : public QWidget {
    Q_OBJECT
public:
    // `columns` are the first grouping's; `labelColumn` names the chart's rows and `chartValues`
    // are its series; `exportName` is the export's file name and title.
    StatisticsPage(const QString& caption, const QStringList& groupings, const QueryColumns& columns,
                   const QString& labelColumn, const QStringList& chartValues, QString exportName,
                   QWidget* parent = nullptr);

    // Fills the grid for the chosen grouping (0 is the first) with showCounted, or calls clear;
    // called only with one chosen.
    void setCount(std::function<void(int grouping)> count) { count_ = std::move(count); }
    // The title of both prints; the chosen grouping's name unless set.
    void setPrintTitle(std::function<QString()> title) { printTitle_ = std::move(title); }
    // A note beside the buttons.
    void addNote(const QString& text);
    QueryView* view() const { return view_; }
    QueryChart* chart() const { return chart_; }
    QComboBox* grouping() const { return grouping_; }
    // Chooses a grouping by its position in the list given (0 is the first).
    void choose(int grouping);

    // Whether the rows were counted: false without a grouping or when the window refused the count.
    bool countClick();
    // Shows the rows of a counted grouping with its columns.
    void showCounted(const QueryColumns& columns, const QList<QSqlRecord>& rows);
    void showCounted(const QueryColumns& columns, QSqlQuery rows);
    // Empties the grid after a refused count.
    void clear();
    void exportClick();

private:
    void print(bool chartOnly);

    QString exportName_;
    QComboBox* grouping_;
    QHBoxLayout* bar_;
    QueryView* view_;
    QueryChart* chart_;
    std::function<void(int)> count_;
    std::function<QString()> printTitle_;
    bool counted_ = false;
};

}  // namespace mc::ui
