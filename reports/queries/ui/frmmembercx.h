#pragma once
// 会员信息查询: the member list by card kind, card class and join date, or by the combined member
// query, with the totals of balances and remaining uses, and the statistics of the listed
// members by class, kind, sex, age and consumption bands.

#include "member_info_query.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
namespace mc::ui {
class QueryView;
class StatisticsPage;
}

class Tfrmmembercx : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmmembercx(QSqlDatabase db, QWidget* parent = nullptr);

    void queryClick();
    // Lists the members the combined member query's conditions select.
    void combinedQuery(const mc::members::MemberConditions& conditions);
    mc::ui::QueryView* members() const { return members_; }
    mc::ui::StatisticsPage* statistics() const { return statistics_; }
    QLineEdit* balanceTotal() const { return balanceTotal_; }
    QLineEdit* usesTotal() const { return usesTotal_; }

private:
    void list(const mc::queries::InfoFilter& filter);
    void count(int grouping);
    void exportMembers();

    QSqlDatabase db_;
    QComboBox* kind_;
    QComboBox* cardClass_;
    QDateEdit* from_;
    QDateEdit* to_;
    mc::ui::QueryView* members_;
    QLineEdit* balanceTotal_;
    QLineEdit* usesTotal_;
    mc::ui::StatisticsPage* statistics_;
    // The filter of the last list, which the statistics count by.
    std::optional<mc::queries::InfoFilter> kept_;
};
