#pragma once
// 储值余额表: what the shop owes its members at the end of a day, by card class, and how the
// stored value moved over the period.

#include "window_kit.h"

#include <QSqlDatabase>

class QDateEdit;
namespace mc::ui {
class QueryView;
}

class Tfrmczye : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmczye(QSqlDatabase db, QWidget* parent = nullptr);

    void queryClick();
    mc::ui::QueryView* grid() const { return grid_; }

private:
    QSqlDatabase db_;
    QDateEdit* from_;
    QDateEdit* to_;
    mc::ui::QueryView* grid_;
    bool queried_ = false;
};
