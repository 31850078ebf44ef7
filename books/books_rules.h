#pragma once
// What each journal kind moves. This is the one place a new journal kind gets its rule; the
// project README lists the rules in words.

#include "utils/money.h"

#include <QString>

namespace mc::books {

// One settled, unvoided row of the member account journal (memberxx).
struct JournalRow {
    QString zmfs;  // kind
    QString jkfs;  // payment account or way
    QString zkfs;  // discount mode text of a consumption
    Money ckje;    // credited: money, or uses on count-card kinds
    Money xfje;    // taken: money, or uses on count-card kinds
    Money zkhje;   // discount of the voucher
    Money bcdkje;  // saved discount deducted this time
};

// What a member row should hold after its journal rows, applied in the order they were written.
struct MemberFigures {
    Money money;   // curmoney
    Money uses;    // curcs, whole numbers
    Money credit;  // syyhje
};

// Applies one row; false when the kind has no rule (the check then reports the kind).
bool applyJournalRow(MemberFigures& figures, const JournalRow& row);

// A points log row (memberjf) moves the member's points by hdjf − kcjf.
inline Money pointsMoved(Money hdjf, Money kcjf) { return hdjf - kcjf; }
// An operator ledger row (actormoney) moves its account by skje − zcje.
inline Money accountMoved(Money skje, Money zcje) { return skje - zcje; }
// A stock movement (kccl) moves its goods by jhsl − thsl − xssl, whatever its kind: every kind
// fills the quantity column of its direction (a voided sale a negative xssl).
inline Money stockMoved(Money jhsl, Money thsl, Money xssl) { return jhsl - thsl - xssl; }

// A voided consumption voucher leaves the member's journal, and its own reversing rows take
// back what its sale moved elsewhere: "销售作废" stock movements the "销售" ones of the same
// voucher (`kccl.xfdh`), a "消费作废" points row the points its "消费积分" row gave (`memberjf.xfdh`,
// by `hdjf`), and a "消费作废" ledger row what it paid into an account. Over one voucher's rows
// the sale and its reversal come to nothing when the voucher is voided, and a voucher that stands
// has no reversing row at all.
// The kinds of the sale's own rows; the rows of the other kind in each pair are the reversal.
inline const QString saleMovement = QStringLiteral("销售");
inline const QString salePoints = QStringLiteral("消费积分");

// What one voucher's rows of a kind and its reversal add up to.
struct VoidPair {
    Money sold;      // the sale's rows
    Money reversed;  // the void's rows
    // The figure that must come to nothing: voided, sale and reversal cancel; standing, there is
    // no reversal.
    Money left(bool voided) const { return voided ? sold + reversed : reversed; }
};

}  // namespace mc::books
