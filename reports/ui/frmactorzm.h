#pragma once
// 操作员账目查询: the operator ledger by date range, operator, account and branch, with its
// statistics by operator, account, item, day, month or year as a grid and a chart.

#include "query_pages.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
namespace mc::ledger {
enum class Grouping;
}

class Tfrmactorzm : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmactorzm(QSqlDatabase db, QWidget* parent = nullptr);

    void queryClick();
    void statisticsClick();
    mc::ui::QueryView* rows() const { return rows_; }
    mc::ui::QueryView* statistics() const { return statistics_->view(); }
    mc::ui::QueryChart* chart() const { return statistics_->chart(); }

private:
    void count(mc::ledger::Grouping grouping);

    QSqlDatabase db_;
    QComboBox* actor_;
    QComboBox* account_;
    QComboBox* branch_;
    QDateEdit* from_;
    QDateEdit* to_;
    mc::ui::QueryView* rows_;
    mc::ui::StatisticsPage* statistics_;
};
