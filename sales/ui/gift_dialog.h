#pragma once
// 积分兑换商品录入: adds or edits one exchange gift of the goods window's gift list.

#include "gifts.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QLineEdit;
class QPushButton;

class Tfrmdhsplr : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    // `gift.pid` 0 adds gifts; otherwise the gift is edited and its code is fixed.
    Tfrmdhsplr(QSqlDatabase db, const mc::sales::Gift& gift, QWidget* parent = nullptr);
    // True once any gift has been stored, so the caller knows to reload.
    bool saved() const { return saved_; }

private:
    bool save();
    void startNew();
    void codeEntered();
    void pickClick();

    QSqlDatabase db_;
    mc::sales::Gift gift_;
    QLineEdit* code_;
    QPushButton* pick_;
    QLineEdit* name_;
    QLineEdit* points_;
    QLineEdit* quantity_;
    bool saved_ = false;
};
