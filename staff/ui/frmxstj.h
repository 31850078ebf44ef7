#pragma once
// 员工销售查询: the lines each staff member sold, as details and as totals with a chart.

#include "query_chart.h"
#include "query_kit.h"
#include "query_pages.h"
#include "staff_sales.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

class Tfrmxstj : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmxstj(QSqlDatabase db, QWidget* parent = nullptr);

    // The conditions as typed; the code fields may be filled directly.
    mc::staff::StaffSalesFilter filter() const;
    void setDates(const QDate& from, const QDate& to);
    void setCode(const char* field, const QString& code);
    void clearClick();
    void queryClick();
    // Builds the chosen totals; refused without a choice.
    bool totalsClick();
    void chooseTotals(int index);

    mc::ui::QueryView* details() const { return details_; }
    mc::ui::QueryView* totals() const { return statistics_->view(); }
    mc::ui::QueryChart* chart() const { return statistics_->chart(); }
    QTabWidget* pages() const { return pages_; }

private:
    QWidget* detailsPage();
    QWidget* totalsPage();
    void countTotals(mc::staff::StaffSalesTotals kind);

    QSqlDatabase db_;
    QLineEdit* ygid_;
    QLineEdit* depId_;
    QLineEdit* spclass_;
    QLineEdit* spno_;
    QLineEdit* ygname_;
    QLineEdit* depName_;
    QLineEdit* className_;
    QLineEdit* spname_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* branch_;
    QComboBox* fwclass_;
    QTabWidget* pages_;
    mc::ui::QueryView* details_;
    mc::ui::StatisticsPage* statistics_ = nullptr;
};
