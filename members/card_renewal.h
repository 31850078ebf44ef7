#pragma once
// Card renewal (会员续卡): extends a card's validity for a fee paid into a company account and,
// for a count card, adds the renewal class's uses. The member moves to the renewal class, which
// must be of its kind. One transaction writes the account and the operator ledger, the renewal
// row (memberxk), the member, the renewal points of stored-value and discount cards, the journal
// row and counted items of count cards and, with an IC card reader/writer, the card last.

#include "member_operations.h"

#include <QStringList>

namespace mc::members {

struct RenewalInput {
    int pid = 0;
    QString xklx;                  // the renewal class; empty: the member's own
    std::optional<QString> period;  // a validity choice of the class window ("1年", "无限期" …);
                                    // nothing: the renewal class's own months and days
    std::optional<Money> fee;      // 年费 (stored-value, discount) or 卡费 (count card); nothing: the class's
    Money yhje;                    // 优惠金额
    QString jkzh;                  // 缴款帐户
    int cardMode = 1;
    std::optional<CardOnReader> card;  // card mode 2: the uses (or balance) the card holds
};

// What the window shows once a renewal class is chosen.
struct RenewalOffer {
    QString xklx;
    QString cardname;
    int xkmonth = 0;
    int xkday = 0;
    Money nf;      // yearly fee: stored-value and discount cards
    Money kf;      // card fee: count cards
    int cardcs = 0;  // uses a count-card class grants
};
// The classes of `kind` a member can renew to, in code order. Throws db::DbError.
QList<RenewalOffer> renewalOffers(const QSqlDatabase& db, const QString& kind);

struct RenewalDone {
    QString memberno;
    QString membername;
    QString classname;      // kind
    QString ykcardname;     // old class name
    QString xkcardname;     // renewal class name
    QString xklx;
    Money kf, nf, yhje, ssje;
    QString jkzh;
    int points = 0;         // renewal points
    QDateTime xkhdqdate;    // the new expiry
    Money curmoney;
    int curcs = 0;
    int xfjf = 0;
    QDateTime dqdate;
    QDateTime savedAt;
    int pid = 0;         // the member
    int renewalPid = 0;  // the memberxk row written, for the ticket template
    int journalPid = 0;  // the journal row of a count card; 0 for other kinds
};

// Done with "续卡完成".
Result<RenewalDone> renewCard(const QSqlDatabase& db, const Session& session, const RenewalInput& input,
                              const CardWrite& writeCard = {});

// The ticket's body lines.
QStringList renewalTicket(const RenewalDone& done, const QString& operatorName);

}  // namespace mc::members
