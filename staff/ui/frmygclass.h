/*
 * Declares the staff type dialog, whose grid rows match types_ index for index.
 */
#pragma once
// 员工类别编辑: the staff types in a grid of code and name.

#include "staff_types.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QPushButton;
class QTableWidget;

class Tfrmygclass : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    explicit Tfrmygclass(QSqlDatabase db, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    // The buttons.
    void addClick();
    void editClick();
    bool saveClick();
    void deleteClick();
    void reload();

protected:
    // Overridden so that closing can offer to save an open row first.
    void reject() override;

private:
    void setEditing(int row);

    QSqlDatabase db_;
    QTableWidget* grid_;
    QList<mc::staff::StaffType> types_;
    // The row open for editing, or -1 when the grid is read-only.
    int editing_ = -1;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* edit_;
    QPushButton* save_;
};
