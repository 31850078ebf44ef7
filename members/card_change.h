#pragma once
// Card change (会员换卡): the member moves to a new card number for a fee paid into a company
// account; one transaction writes the account and the operator ledger, the member, the change row
// (memberhk) and, with an IC card reader/writer, the new card last.

#include "member_operations.h"

namespace mc::members {

struct CardChangeInput {
    int pid = 0;
    QString hcardno;             // 更换卡号
    std::optional<Money> hkje;   // 换卡费用; nothing: the class's
    Money otje;                  // 其他金额
    Money yhje;                  // 优惠金额
    QString jkzh;                // 缴款帐户
    QString password;            // the member's password, when it has one
};

struct CardChangeDone {
    QString memberno;
    QString ycardno;
    QString truecard;  // the new card number
    Money hkje, otje, yhje, ssje;
    Money curmoney;
    int curcs = 0;
};

// Done with "换卡完成". In card mode 2 the new card is written as a new card, last.
Result<CardChangeDone> changeCard(const QSqlDatabase& db, const Session& session, const CardChangeInput& input,
                                  int cardMode, const CardWrite& writeCard = {});

}  // namespace mc::members
