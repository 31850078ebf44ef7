#pragma once
// 操作员账目查询: the operator ledger by date range, operator, account and branch, with its
// statistics by operator, account, item, day, month or year as a grid and a chart.

#include "window_kit.h"

#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
namespace mc::ui {
class QueryChart;
class QueryView;
}

class Tfrmactorzm : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmactorzm(QSqlDatabase db, QWidget* parent = nullptr);

    void queryClick();
    void statisticsClick();
    mc::ui::QueryView* rows() const { return rows_; }
    mc::ui::QueryView* statistics() const { return statistics_; }
    mc::ui::QueryChart* chart() const { return chart_; }

private:
    void printStatistics(bool chartOnly);
    void exportRows();
    void exportStatistics();

    QSqlDatabase db_;
    QComboBox* actor_;
    QComboBox* account_;
    QComboBox* branch_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* grouping_;
    mc::ui::QueryView* rows_;
    mc::ui::QueryView* statistics_;
    mc::ui::QueryChart* chart_;
    bool queried_ = false;
    bool counted_ = false;
};
