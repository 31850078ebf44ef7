#pragma once
// 积分返利设置: the rebate grades, per card class a range of points and the money rebated per
// point when a member in that range turns the points into credit.

#include "points_settings.h"
#include "strip_editor.h"

#include <QSqlDatabase>

class QComboBox;
class QLineEdit;

class Tfrmjfjp : public StripEditor {
    Q_OBJECT
public:
    explicit Tfrmjfjp(QSqlDatabase db, QWidget* parent = nullptr);

protected:
    QList<QStringList> rows() override;
    void startRow(int index) override;
    bool saveRow() override;
    void deleteRow(int index) override;
    void enableFields(bool on) override;

private:
    QSqlDatabase db_;
    QList<mc::sales::RebateGrade> list_;
    mc::sales::RebateGrade current_;
    QComboBox* class_;
    QLineEdit* min_;
    QLineEdit* max_;
    QLineEdit* rate_;
};
