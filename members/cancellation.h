#pragma once
// Cancellation (会员注销): the member's remaining balance and deposit are refunded as the operator
// decides, and the member is retired: its member and card numbers take an "a" and a "b" suffix with
// a count, so both can be issued again. One transaction writes the refund out of its account with
// the operator ledger, the journal row that empties the balance, uses and credit, the member row
// and the removal of its counted items.

#include "member_operations.h"

namespace mc::members {

struct CancellationInput {
    int pid = 0;
    bool refundDeposit = false;  // 退押金
    bool refundBalance = false;  // 退余额: stored-value cards, at the class's multiplier
    std::optional<QString> amount;  // 实际退款金额 as typed; nothing: the proposal
    QString tkfs = QStringLiteral("现金");  // 退款方式
    QString password;
};

// The refund the window proposes for the ticked boxes.
Money proposedRefund(const OperatedMember& m, bool refundDeposit, bool refundBalance);

struct CancellationDone {
    QString memberno;  // the retired numbers
    QString truecard;
    Money refund;
    Money curmoney;
    int curcs = 0;
    Money syyhje;
};

// Done with "注销完成".
Result<CancellationDone> cancelMember(const QSqlDatabase& db, const Session& session, const CancellationInput& input);

}  // namespace mc::members
