#pragma once
// Voiding a saved consumption voucher: everything its checkout booked is taken back in one
// transaction — stock, the member's totals, balance, points and discount credit, the account and
// the operator's ledger — with reversing rows dated at the voucher's own settlement time, so the
// day and the shift it belongs to come out as if it had never been sold.

#include "checkout.h"
#include "result.h"
#include "session.h"
#include "utils/money.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace mc::sales {

// What the window needs to know before it asks and before it reads the card.
struct VoidPlan {
    QString xfdh;
    QString memberno;
    QString truecard;
    bool readsCard = false;  // card mode 2 and a stored-value card: read before, written last
};

// The checks that need no operator, in the window's order, outside any transaction: no voucher,
// voided already, a count-card voucher or member, a member without a class. The void repeats them
// inside its transaction.
Result<VoidPlan> planVoid(const QSqlDatabase& db, const QString& xfdh, int cardMode);

struct VoidInput {
    QString xfdh;
    int cardMode = 1;
    std::optional<CardRead> icCard;  // card mode 2, stored-value card: the card read before
};

// The member as the void leaves it.
struct VoidDone {
    QString xfdh;
    QString memberno;
    Money curmoney;
    int xfjf = 0;
    Money syyhje;
    Money xfze;
    int xfcs = 0;
};

// One transaction. Refused with the window's message and nothing changed; done with no message
// (the window says nothing after a void). In card mode 2 a stored-value card gets the restored
// balance through `writeCard`, last of all.
Result<VoidDone> voidVoucher(const QSqlDatabase& db, const VoidInput& input, const Session& session,
                             const CardWriter& writeCard = {});

}  // namespace mc::sales
