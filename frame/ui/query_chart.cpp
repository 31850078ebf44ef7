/*
 * A chart of the rows a `QueryView` currently shows, in their shown order, read through
 * `shownValue`. Every `redraw` builds a new `QChart` from scratch, swaps it into the chart view
 * and deletes the old one. A redraw runs when the chart kind changes, when the view emits `loaded`
 * and when the value title is set. Bar and line charts share a category axis of row labels and a
 * single value axis; a pie uses only the first value column.
 */
#include "query_chart.h"

#include "dialog_layout.h"
#include "query_kit.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace mc::ui {

QueryChart::QueryChart(QueryView* view, QString labelColumn, QStringList valueColumns, QWidget* parent)
    : QWidget(parent), view_(view), labelColumn_(std::move(labelColumn)), valueColumns_(std::move(valueColumns)),
      kinds_(new QComboBox(this)), chartView_(new QChartView(new QChart, this))
{
    kinds_->setObjectName(QStringLiteral("chartKind"));
    // The item order must match the `Kind` enum (Bar, Line, Pie), because `setKind` and `kind`
    // convert between the enum and the combo index.
    kinds_->addItems({QStringLiteral("柱形图"), QStringLiteral("折线图"), QStringLiteral("饼图")});
    chartView_->setObjectName(QStringLiteral("chart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mc::leftRow({new QLabel(QStringLiteral("图表类型"), this), kinds_}));
    layout->addWidget(chartView_, 1);
    connect(kinds_, &QComboBox::currentIndexChanged, this, &QueryChart::redraw);
    connect(view_, &QueryView::loaded, this, &QueryChart::redraw);
    redraw();
}

void QueryChart::setKind(Kind kind)
{
    kinds_->setCurrentIndex(int(kind));
}

QueryChart::Kind QueryChart::kind() const
{
    return Kind(kinds_->currentIndex());
}

QChart* QueryChart::chart() const
{
    return chartView_->chart();
}

void QueryChart::setValueTitle(const QString& title)
{
    valueTitle_ = title;
    redraw();
}

void QueryChart::redraw()
{
    auto* chart = new QChart;
    const QueryModel* model = view_->model();
    // A column's display title comes from the model's columns; a name the model doesn't know is
    // shown as it stands.
    auto title = [model](const QString& column) {
        const int c = model->columnOf(column);
        return c >= 0 ? model->columns()[c].title : column;
    };
    QStringList labels;
    for (int r = 0; r < view_->rowCount(); ++r)
        labels << view_->shownValue(r, labelColumn_).toString();
    // A shown value that is not a number counts as 0.
    auto valueAt = [this](int row, const QString& column) { return view_->shownValue(row, column).toDouble(); };

    if (kind() == Kind::Pie) {
        auto* pie = new QPieSeries;
        // Without value columns the pie has no slices.
        if (!valueColumns_.isEmpty())
            for (int r = 0; r < labels.size(); ++r)
                pie->append(labels[r], valueAt(r, valueColumns_.first()));
        pie->setLabelsVisible(true);
        chart->addSeries(pie);
    } else {
        // One value axis for every series, from zero (or the lowest value) to the highest, so no
        // series runs off it.
        double low = 0;
        double high = 0;
        for (const QString& column : valueColumns_)
            for (int r = 0; r < labels.size(); ++r) {
                low = qMin(low, valueAt(r, column));
                high = qMax(high, valueAt(r, column));
            }
        auto* categories = new QBarCategoryAxis;
        categories->append(labels);
        auto* values = new QValueAxis;
        values->setTitleText(valueTitle_);
        chart->addAxis(categories, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        if (kind() == Kind::Bar) {
            auto* bars = new QBarSeries;
            for (const QString& column : valueColumns_) {
                auto* set = new QBarSet(title(column));
                for (int r = 0; r < labels.size(); ++r)
                    *set << valueAt(r, column);
                bars->append(set);
            }
            chart->addSeries(bars);
            bars->attachAxis(categories);
            bars->attachAxis(values);
        } else {
            for (const QString& column : valueColumns_) {
                auto* line = new QLineSeries;
                line->setName(title(column));
                line->setPointsVisible(true);  // a single row is a point, not a line
                for (int r = 0; r < labels.size(); ++r)
                    line->append(r, valueAt(r, column));
                chart->addSeries(line);
                line->attachAxis(categories);
                line->attachAxis(values);
            }
        }
        // When every value is 0, high equals low, and the range becomes 0 to 1 so the axis still
        // has a span.
        values->setRange(low, high > low ? high : low + 1);
        values->applyNiceNumbers();
    }
    // `setChart` gives up ownership of the previous chart without deleting it. The old chart is
    // swapped out first and deleted after, so the view never points at a deleted chart.
    QChart* old = chartView_->chart();
    chartView_->setChart(chart);
    delete old;
}

}  // namespace mc::ui
