#pragma once
// The controls the member query windows share: the condition box that only Backspace empties,
// the member-number box with its picker button, the name box with 按汉字 / 按拼音码, the class
// and kind drop-downs, and the statistics page (grouping, grid, chart, print and export).

#include "member_query.h"
#include "query_columns.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;

namespace mc::ui {
class QueryChart;
class QueryView;
}

namespace mc::queries {

// A box that shows a condition and takes no typing; Backspace empties it and calls `cleared`.
QLineEdit* conditionBox(QWidget* parent, const char* objectName, std::function<void()> cleared);
// The combined member query's conditions as the box shows them.
QString conditionText(const members::MemberConditions& conditions);

// The member number box and its button, which opens the member picker and puts the pick in it.
QHBoxLayout* memberNumberRow(QWidget* parent, QSqlDatabase db, QLineEdit* memberno);
// The name box's 按汉字 (ticked) and 按拼音码 choice; returns the 按拼音码 button.
QRadioButton* nameModeRow(QWidget* parent, QHBoxLayout* row);
// Card classes by name, each with its code as item data; the first item is empty (any class).
QComboBox* cardClassBox(QWidget* parent, const char* objectName, const QSqlDatabase& db);
// 计次卡, 储值卡 and 折扣卡 after an empty item (any kind).
QComboBox* cardKindBox(QWidget* parent, const char* objectName);

// The statistics page: 统计条件 (the groupings), 统计, 打印, "◆" (打印表格 / 打印图形), 导出, the
// grid and its chart. `count` fills the grid for the chosen grouping (0 is the first); it is
// called only with one chosen.
class StatisticsPage : public QWidget {
    Q_OBJECT
public:
    StatisticsPage(const QString& caption, const QStringList& groupings, const QueryColumns& columns,
                   const QStringList& chartValues, QString exportName, QWidget* parent = nullptr);

    void setCount(std::function<void(int grouping)> count) { count_ = std::move(count); }
    // A note beside the buttons.
    void addNote(const QString& text);
    mc::ui::QueryView* view() const { return view_; }
    mc::ui::QueryChart* chart() const { return chart_; }
    QComboBox* grouping() const { return grouping_; }

    void countClick();
    // Shows the rows of a counted grouping with its columns.
    void showCounted(const QueryColumns& columns, const QList<QSqlRecord>& rows);
    // Empties the grid after a refused count.
    void clear();
    void exportClick();

private:
    void print(bool chartOnly);

    QString exportName_;
    QComboBox* grouping_;
    QHBoxLayout* bar_;
    mc::ui::QueryView* view_;
    mc::ui::QueryChart* chart_;
    std::function<void(int)> count_;
    bool counted_ = false;
};

}  // namespace mc::queries
