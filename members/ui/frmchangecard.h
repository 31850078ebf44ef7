#pragma once
// 会员换卡: moves the member to a new card number for a fee; the card-change service checks and
// saves, the window takes the new number from the card-number dialog (card mode 1) or as typed.

#include "member_operation_dialog.h"

class QComboBox;

class Tfrmchangecard : public MemberOperationDialog {
    Q_OBJECT
public:
    Tfrmchangecard(QSqlDatabase db, int pid, QWidget* parent = nullptr);

protected:
    void afterOpening() override;

private:
    QWidget* bottomPanel();
    bool readNewCard();
    void showTotal();
    void saveClick();

    QLineEdit *hcardno_, *otje_, *hkje_, *yhje_, *ssje_;
    QPushButton* pick_;
    QComboBox* account_;
};
