#pragma once
// 会员续卡: renews the member's card to a class of its kind for a period and a fee; the renewal
// service checks and saves, the window shows the amounts and prints the ticket.

#include "card_renewal.h"
#include "member_operation_dialog.h"

class QComboBox;

class Tfrmmemberxk : public MemberOperationDialog {
    Q_OBJECT
public:
    Tfrmmemberxk(QSqlDatabase db, int pid, QWidget* parent = nullptr);

protected:
    QString openingRefusal() const override;
    QString otherCardMessage() const override;
    void cardWasRead() override;

private:
    QWidget* bottomPanel();
    void classChosen();
    void periodChosen();
    void showTotal();
    void saveClick();

    bool count_;
    QList<mc::members::RenewalOffer> offers_;
    QComboBox *class_, *period_, *account_;
    QLineEdit *months_, *days_, *fee_, *yhje_, *ssje_, *uses_, *cardUses_;
};
