#pragma once
// Stored value (储值卡储值, 会员取款): money paid into a company account is credited to a
// stored-value card times its class's multiplier, and money is paid out of the cash account
// again, each in one transaction with the operator ledger, the member account journal, the points
// log and, with an IC card reader/writer, the card itself written last.

#include "member_operations.h"

#include <QStringList>

namespace mc::members {

struct TopUpInput {
    int pid = 0;
    QString paid;                     // 缴款金额 as typed; empty is 0
    std::optional<QString> credited;  // 卡内实际充值 as typed: only when the class lets it be changed
    QString jkfs;                     // 缴款帐户
    QString password;                 // the member's password, when it has one
    int cardMode = 1;
    std::optional<CardOnReader> card;  // card mode 2: read just before the save
};

struct WithdrawalInput {
    int pid = 0;
    QString amount;  // 取款金额 as typed; empty is 0
    QString password;
    int cardMode = 1;
    std::optional<CardOnReader> card;
};

struct StoredValueDone {
    QString memberno;
    QString membername;
    QString cardname;
    QString classname;
    Money paid;       // 缴款金额, or the amount withdrawn
    Money credited;   // 卡内实际充值 (top-up)
    QString jkfs;
    int bcxfjf = 0;   // points moved: earned by a top-up, taken (negative) by a withdrawal
    Money curmoney;   // the balance after
    int xfjf = 0;     // the points after
    QDateTime savedAt;
    int pid = 0;         // the member
    int journalPid = 0;  // the journal row written, for the ticket template
};

inline const QString cashAccount = QStringLiteral("现金");

// The amount credited for `paid` at the class's multiplier, as the window fills 卡内实际充值.
Money creditedFor(Money paid, double czqs);
// Whether the class's multiplier, as "存款比例" shows it ("0.00"), reads 1.
bool multiplierShowsOne(double czqs);

// Done with "存款完成".
Result<StoredValueDone> topUp(const QSqlDatabase& db, const Session& session, const TopUpInput& input,
                              const CardWrite& writeCard = {});
// Done with "取款完成".
Result<StoredValueDone> withdraw(const QSqlDatabase& db, const Session& session, const WithdrawalInput& input,
                                 const CardWrite& writeCard = {});

// The body lines of the POS tickets; the receipt frame adds titles, footers and blank lines.
QStringList topUpTicket(const StoredValueDone& done, const QString& operatorName);
QStringList withdrawalTicket(const StoredValueDone& done, const QString& operatorName);

}  // namespace mc::members
