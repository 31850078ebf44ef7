#pragma once
// 帐户设置: the company accounts but 现金, by name and holder. Balances are shown, never edited:
// they move only with the money movements.

#include "window_kit.h"

#include <QSqlDatabase>

class QPushButton;
class QTableWidget;

class Tfrmgszh : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    explicit Tfrmgszh(QSqlDatabase db, QWidget* parent = nullptr);

    void addClick();
    void deleteClick();
    void editClick();
    // Saves the row being added or changed; false when it was refused.
    bool saveClick();
    void refreshClick();
    bool hasUnsaved() const { return editing_ >= 0; }

protected:
    void reject() override;

private:
    void load();
    void setEditing(int row);

    QSqlDatabase db_;
    QTableWidget* grid_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* edit_;
    QPushButton* save_;
    int editing_ = -1;        // the row being added or changed
    QString editingName_;     // its name before the change; empty for a new row
};
