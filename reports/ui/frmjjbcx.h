#pragma once
// 交接班记录查询: the shifts by settlement date and operator.

#include "window_kit.h"

#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
namespace mc::ui {
class QueryView;
}

class Tfrmjjbcx : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmjjbcx(QSqlDatabase db, QWidget* parent = nullptr);

    void queryClick();
    mc::ui::QueryView* shifts() const { return shifts_; }

private:
    QSqlDatabase db_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* actor_;  // the name shown, the staff code as its data
    mc::ui::QueryView* shifts_;
    bool queried_ = false;
};
