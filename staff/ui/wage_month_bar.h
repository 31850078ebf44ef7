#pragma once
// The year, month, period and status line the attendance import and the wage window share.

#include "wage_month.h"

#include <QSqlDatabase>
#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;

namespace mc::staff::ui {

class WageMonthBar : public QWidget {
    Q_OBJECT
public:
    WageMonthBar(QSqlDatabase db, int gzqsr, const QString& yearCaption, QWidget* parent = nullptr);

    WageMonth month() const;
    void setMonth(const WageMonth& m);
    MonthState state() const { return state_; }
    // Shows the period and reads the month's status again.
    void refresh();
    QLabel* status() const { return status_; }
    QLabel* period() const { return period_; }

signals:
    void monthChanged();

private:
    QSqlDatabase db_;
    int gzqsr_;
    QSpinBox* year_;
    QComboBox* month_;
    QLabel* period_;
    QLabel* status_;
    MonthState state_;
};

}  // namespace mc::staff::ui
