#pragma once
// 会员注销: refunds what the operator ticks (deposit, and the balance of a stored-value card at
// its multiplier) or types, and retires the member; the cancellation service checks and saves.

#include "member_operation_dialog.h"

class QCheckBox;
class QComboBox;

class Tfrmmemberzx : public MemberOperationDialog {
    Q_OBJECT
public:
    Tfrmmemberzx(QSqlDatabase db, int pid, QWidget* parent = nullptr);

private:
    QWidget* bottomPanel();
    void showProposal();
    void saveClick();

    std::optional<mc::members::OperatedMember> operated_;
    QCheckBox *deposit_, *balance_;
    QLineEdit* refund_;
    QComboBox* way_;
};
