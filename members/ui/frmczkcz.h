#pragma once
// 储值卡储值 (top-up) and 会员取款 (withdrawal): one window in two modes on the member it is opened
// for. The stored-value service checks and saves; the window shows the amounts as they are typed,
// asks the member's password, reads the IC card on opening and prints the ticket.

#include "member_operation_dialog.h"

class QComboBox;

class Tfrmczkcz : public MemberOperationDialog {
    Q_OBJECT
public:
    enum class Mode { TopUp, Withdraw };
    Tfrmczkcz(QSqlDatabase db, int pid, Mode mode, QWidget* parent = nullptr);

protected:
    QString openingRefusal() const override;
    QString otherCardMessage() const override;
    void cardWasRead() override;

private:
    QWidget* bottomPanel();
    void paidLeft();
    void saveClick();
    void topUp(const QString& password);
    void withdraw(const QString& password);

    Mode mode_;
    QLineEdit *curmoney_, *paid_, *credited_, *cardBalance_;
    QComboBox* account_;
};
