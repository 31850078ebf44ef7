#pragma once
// The chart of a statistics page: the rows a QueryView shows, as bars, a line or a pie, as the
// user picks in the drop-down above it. It follows the view: every load redraws it.
//
//     auto* chart = new mc::ui::QueryChart(view_, "spname", {"xssl", "xsje"}, this);

#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;

namespace mc::ui {

class QueryView;

class QueryChart : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Bar, Line, Pie };

    // `labelColumn` names the rows, `valueColumns` are the series (a pie shows the first).
    QueryChart(QueryView* view, QString labelColumn, QStringList valueColumns, QWidget* parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const;
    QChart* chart() const;
    // Draws the view's shown rows again.
    void redraw();
    // The column that names the rows, from the next load on (a grouping that changes the columns).
    void setLabelColumn(const QString& column) { labelColumn_ = column; }
    // Names what the value axis counts ("数量", "金额"); empty leaves it unnamed.
    void setValueTitle(const QString& title);

private:
    QueryView* view_;
    QString labelColumn_;
    QStringList valueColumns_;
    QString valueTitle_;
    QComboBox* kinds_;
    QChartView* chartView_;
};

}  // namespace mc::ui
