#pragma once
// 工资计算设置: the commission base and rule, the first day of the wage month, each staff type's
// rule and percentage, and the attendance rates.

#include "wage_settings.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QTableWidget;

class Tfrmgzjsset : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    explicit Tfrmgzjsset(QSqlDatabase db, QWidget* parent = nullptr);
    bool saveClick();

private:
    mc::staff::WageSettingsInput read() const;

    QSqlDatabase db_;
    QComboBox* base_;
    QComboBox* rule_;
    QLineEdit* tcbl_;
    QComboBox* gzqsr_;
    QTableWidget* types_;
    QList<mc::staff::StaffType> typeRows_;
    QLineEdit* rates_[6];
};
