/*
 * Derives the values a member registration fills in. These are the padded member number, a
 * birthday read from an identity number, a card class's amounts and periods from the cardclass
 * table, the registration's money totals, the expiry date and the payment accounts. The functions
 * share no state. classAmounts supplies the ClassAmounts that registrationTotals and expiryDate
 * work from.
 */
#include "registration_fields.h"

#include "card_classes.h"
#include "database.h"
#include "statement_cache.h"
#include "utils/dates.h"
#include "utils/namecode.h"

namespace mc::members {

QString paddedMemberNo(const QString& memberno, int memberws)
{
    // A width of zero or less, or a blank number, gives the trimmed text back unpadded.
    const QString t = memberno.trimmed();
    return memberws > 0 && !t.isEmpty() ? padzero(t, memberws) : t;
}

std::optional<QDate> birthdayFromIdentity(const QString& sfzh)
{
    QString text;
    // A 15-digit number carries a two-digit year taken as 19xx. An 18-digit one carries four
    // digits, e.g. "110101199003074514" gives "1990-03-07". Any other length leaves the text
    // empty, which parses to an invalid date.
    if (sfzh.size() == 15)
        text = QStringLiteral("19") + sfzh.mid(6, 2) + u'-' + sfzh.mid(8, 2) + u'-' + sfzh.mid(10, 2);
    else if (sfzh.size() == 18)
        text = sfzh.mid(6, 4) + u'-' + sfzh.mid(10, 2) + u'-' + sfzh.mid(12, 2);
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // An impossible date such as month 13 or day 32 also ends here as nullopt.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<ClassAmounts> classAmounts(const QSqlDatabase& db, const QString& cardno)
{
    // 0000 is the cash customer's class, never issued.
    db::Prepared q = db::prepared(db,
                           QStringLiteral("select classname, cardname, cardcs, czqs, cardyf, cardts, cardmoney, "
                                          "cardyajin from cardclass where cardno = ? and cardno <> '0000'"),
                           {cardno});
    // No row for an unknown class or for the cash customer's class 0000.
    if (!q.next())
        return std::nullopt;
    ClassAmounts c;
    c.classname = q.value(0).toString();
    c.cardname = q.value(1).toString();
    c.cardcs = q.value(2).toInt();
    // Only stored-value classes use their czqs multiplier; every other class is credited at 1.
    c.czqs = c.classname == storedValueKind ? q.value(3).toDouble() : 1;
    c.usemonth = q.value(4).toInt();
    c.useday = q.value(5).toInt();
    c.khkjg = Money::fromDouble(q.value(6).toDouble());
    c.khyj = Money::fromDouble(q.value(7).toDouble());
    return c;
}

Totals registrationTotals(const ClassAmounts& c, Money deposit, Money khyhje, int jeblxs)
{
    Totals t;
    if (c.classname == storedValueKind) {
        t.khcksj = deposit;
        // A rate meets money only through the rounding rule: 100 × 1.1 is 110, not 110.0000000001.
        t.curmoney = Money::rounded(jeblxs, deposit.toDouble() * c.czqs);
    }
    // Only count classes start with the class's count of uses; other kinds keep the Totals
    // default.
    if (c.classname == countKind)
        t.curcs = c.cardcs;
    // Total due is opening price plus card deposit plus stored deposit, less the discount. E.g.
    // khkjg 10, khyj 5 and deposit 100 give khhjys 115, and khyhje 15 leaves khssje 100.
    t.khhjys = c.khkjg + c.khyj + t.khcksj;
    t.khssje = t.khhjys - khyhje;
    return t;
}

QDateTime expiryDate(const QDateTime& khdate, int usemonth, int useday)
{
    // Months are added before days, so both periods count from the opening date khdate.
    return incdate(QStringLiteral("D"), useday, incdate(QStringLiteral("M"), usemonth, khdate));
}

QStringList paymentAccounts(const QSqlDatabase& db)
{
    // Accounts come in pid order, the order the choice list shows.
    return db::firstColumn(db, QStringLiteral("select zhname from gszh order by pid"));
}

}  // namespace mc::members
