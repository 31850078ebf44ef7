#pragma once
// 储值余额表: what the shop owes its members on a day — stored value, deposits held, discount
// credit and remaining counted uses — by card class, and how the stored value moved over a period.
// Every figure is replayed from the member journal with the books check's own rules, so the
// report agrees with the journal by construction: opening + in − out = closing.

#include "utils/money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace mc::liability {

struct ClassLiability {
    QString cardno;
    QString cardname;
    QString classname;   // 储值卡, 折扣卡, 计次卡
    int members = 0;     // registered by the day and not cancelled by then
    Money balance;       // stored value owed
    Money deposit;       // 押金 held (khyj)
    Money credit;        // discount credit (syyhje)
    double uses = 0;     // remaining counted uses
    // The stored value's movement over the period.
    Money opening;
    Money in;            // registrations and top-ups
    Money consumed;      // paid from cards (消费 卡内扣除)
    Money otherOut;      // withdrawals, refunds and any other way out
    Money closing() const { return opening + in - consumed - otherOut; }
};

// Every card class but the cash customer's, by class code: the figures at the end of `to` and the
// movement from the start of `from` to the end of `to`.
QList<ClassLiability> liabilityReport(const QSqlDatabase& db, const QDate& from, const QDate& to);

}  // namespace mc::liability
