#pragma once
// 会员帐目查询: the member account journal in a date range by member, name, branch and the
// conditions of 会员帐目查询条件, with the goods lines of the current voucher, and its statistics
// by eight groupings as a grid and a chart.

#include "member_account_query.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
namespace mc::ui {
class QueryView;
class StatisticsPage;
}

class Tfrmmemberzm : public mc::ui::MdiChild {
    Q_OBJECT
public:
    // `today` gives the opening date range: its month.
    Tfrmmemberzm(QSqlDatabase db, const QDate& today, QWidget* parent = nullptr);

    void queryClick();
    // Takes the conditions as the conditions dialog's 查询 hands them back.
    void setConditions(const mc::queries::AccountConditions& conditions);
    mc::ui::QueryView* rows() const { return rows_; }
    mc::ui::QueryView* lines() const { return lines_; }
    mc::ui::StatisticsPage* statistics() const { return statistics_; }

private:
    mc::queries::AccountFilter filter();
    void count(int grouping);
    void showLines();
    void exportRows();

    QSqlDatabase db_;
    QLineEdit* memberno_;
    QLineEdit* name_;
    QRadioButton* byPinyin_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* conditionText_;
    std::optional<mc::queries::AccountConditions> conditions_;
    QComboBox* branch_;
    mc::ui::QueryView* rows_;
    mc::ui::QueryView* lines_;
    mc::ui::StatisticsPage* statistics_;
    bool queried_ = false;
};
