#pragma once
// 工资计算: a wage month's results, calculated, adjusted by hand, confirmed, printed, exported.

#include "query_kit.h"
#include "wage_month_bar.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QLineEdit;
class QPushButton;

class Tfrmgzjs : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmgzjs(QSqlDatabase db, QWidget* parent = nullptr);

    mc::staff::ui::WageMonthBar* monthBar() const { return bar_; }
    mc::ui::QueryView* sheet() const { return sheet_; }
    void calculateClick();
    void confirmClick();
    // Stores the other bonus and deduction typed for the selected row.
    void adjustClick();

private:
    void reload();
    void rowChosen();

    QSqlDatabase db_;
    mc::staff::ui::WageMonthBar* bar_ = nullptr;
    mc::ui::QueryView* sheet_;
    QLineEdit* otjl_;
    QLineEdit* otkk_;
    QPushButton* adjust_;
    QPushButton* calculate_;
    QPushButton* confirm_;
};
