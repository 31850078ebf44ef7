#pragma once
// 商品进销查询: the stock movements of a date range with their amounts and gross profit, and the
// same movements totalled by goods or by class as a grid and a chart. Thin: the statements and
// the totals are the goods movement services'.

#include "condition_dialogs.h"
#include "goods_movements.h"
#include "query_chart.h"
#include "query_kit.h"
#include "query_pages.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

class Tfrmspxs : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmspxs(QSqlDatabase db, QWidget* parent = nullptr);

    // The filter as the bar shows it.
    mc::reports::GoodsMovementFilter filter() const;
    void setDates(const QDate& from, const QDate& to);
    // As the goods and class pickers fill them.
    void setGoods(const QString& spno, const QString& spname);
    void setGoodsClass(const QString& classno, const QString& classname);
    // As the conditions dialog hands them back.
    void setConditions(const KindConditions& conditions);
    void clearClick();
    void queryClick();
    // Totals by the chosen grouping; refused without one.
    bool totalsClick();
    void chooseTotals(mc::reports::GoodsTotals grouping);

    mc::ui::QueryView* movements() const { return movements_; }
    mc::ui::QueryView* totals() const { return statistics_->view(); }
    mc::ui::QueryChart* chart() const { return statistics_->chart(); }
    QTabWidget* pages() const { return pages_; }

private:
    QWidget* movementsPage();
    QWidget* totalsPage();
    void countTotals(mc::reports::GoodsTotals grouping);
    QString printTitle() const;

    QSqlDatabase db_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* spclass_;
    QLineEdit* className_;
    QLineEdit* spno_;
    QLineEdit* spname_;
    QComboBox* branch_;
    QLineEdit* conditionsText_;
    KindConditions conditions_;
    QTabWidget* pages_;
    mc::ui::QueryView* movements_;
    mc::ui::StatisticsPage* statistics_ = nullptr;
};
