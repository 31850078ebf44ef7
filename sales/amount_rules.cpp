/*
 * Holds the sales rules that turn a member's card setup into amounts and points: the discount mode
 * codes and their receipt text, the discount credit left after a save, rounding to whole yuan, and
 * the points a sale earns. DbRuleSource reads per-goods discount rates and class points rules from
 * the database. loadVoucherSetup gathers the member's card, spending, credit, points settings and
 * cached settings into one VoucherSetup, which the calculator and the save both use.
 */
#include "amount_rules.h"

#include "database.h"
#include "settings/settings_cache.h"
#include "statement_cache.h"

#include <cmath>

namespace mc::sales {

using db::prepared;

// Only 2 and 3 are mapped; every other code, including the 0 a missing card class reads as, is
// treated as a direct discount.
DiscountMode discountModeOf(int zkxffs)
{
    switch (zkxffs) {
    case 2:
        return DiscountMode::SingleUse;
    case 3:
        return DiscountMode::Accumulating;
    default:
        return DiscountMode::Direct;
    }
}

QString discountModeText(DiscountMode mode)
{
    switch (mode) {
    case DiscountMode::SingleUse:
        return QStringLiteral("折扣单次使用");
    case DiscountMode::Accumulating:
        return QStringLiteral("折扣可累计");
    case DiscountMode::Direct:
        break;
    }
    return QStringLiteral("直接折扣");
}

// Example: credit 50, discount 20, deduction 30 gives 40 when accumulating, 20 when direct and 20
// when single-use, because single-use keeps only this sale's discount.
Money creditAfterSave(DiscountMode mode, Money syyhje, Money zkhje, Money bcdkje)
{
    switch (mode) {
    case DiscountMode::SingleUse:
        return zkhje;
    case DiscountMode::Accumulating:
        return syyhje + zkhje - bcdkje;
    case DiscountMode::Direct:
        break;
    }
    return syyhje - bcdkje;
}

long long roundHalfEven(double value)
{
    // nearbyint follows the default rounding direction, which is to nearest, ties to even.
    return static_cast<long long>(std::nearbyint(value));
}

long long wholeYuan(Money amount)
{
    // A half yuan is an exact double, so the tie goes to the even neighbour as it should.
    return roundHalfEven(amount.toDouble());
}

// Points are earned only when settings were loaded, points are switched on, the member's total
// spending has reached the start amount, and the points mode is exactly the mode that earns at
// consumption.
bool earnsPoints(const VoucherSetup& setup)
{
    return setup.points && setup.points->jfzt && setup.xfze >= setup.points->ksjfje &&
           setup.points->jffs == QStringLiteral("消费时积分");
}

// The integer division drops any part of a step: a total of 99.5 rounds to 100, and with 10 per
// step and 2 points that gives 20; a total of 95 gives 9 steps and 18 points.
int rulePoints(Money spzj, const ClassPointsRule& rule)
{
    // A rule with no step earns nothing rather than dividing by zero.
    if (rule.meixf == 0)
        return 0;
    return static_cast<int>(wholeYuan(spzj) / rule.meixf * rule.xfjf);
}

// Example: 125.50 rounds to 126 and a 10-yuan step gives 12 points; a step that rounds to 0 yields
// no value at all, which is different from zero points.
std::optional<int> moneyPoints(Money amount, Money mxfje)
{
    const long long step = wholeYuan(mxfje);
    if (step == 0)
        return std::nullopt;
    return static_cast<int>(wholeYuan(amount) / step);
}

std::optional<double> DbRuleSource::itemRate(const QString& cardno, const QString& spno,
                                             const QString& spclass) const
{
    // The goods' own rate before its class's, read together: a sale reads them for every line.
    db::Prepared rates = prepared(db_,
                                  QStringLiteral("select xfzk, xmno from cardfj where cardno = ? and (xmno = ? or xmclass = ?)"),
                                  {cardno, spno, spclass});
    // Rows arrive in no fixed order, so the goods' own row returns as soon as it is seen, and
    // otherwise the first class row read is kept.
    std::optional<double> ofClass;
    while (rates.next()) {
        if (rates.value(1).toString() == spno)
            return rates.value(0).toDouble();
        if (!ofClass)
            ofClass = rates.value(0).toDouble();
    }
    return ofClass;
}

std::optional<ClassPointsRule> DbRuleSource::pointsRule(const QString& spno) const
{
    // The rules of the goods' class and of its sub-classes, the longest code first.
    db::Prepared rule = prepared(db_,
                                 QStringLiteral("select r.meixf, r.xfjf from xssp g "
                                                "join spxfjf r on r.spclass like coalesce(g.spclass, '') || '%' "
                                                "where g.spno = ? order by length(r.spclass) desc, r.spclass"),
                                 {spno});
    // The SQL puts the most specific class first, so only the first row is used. A goods item with
    // no class matches every rule, because its class becomes the empty prefix.
    if (!rule.next())
        return std::nullopt;
    return ClassPointsRule{rule.value(0).toInt(), rule.value(1).toInt()};
}

std::optional<VoucherSetup> loadVoucherSetup(const QSqlDatabase& db, const QString& memberno)
{
    db::Prepared m = prepared(db,
                       QStringLiteral("select m.cardno, m.xfze, m.syyhje, c.zkbl, c.zkxffs "
                                      "from membercurlist m left join cardclass c on c.cardno = m.cardno "
                                      "where m.memberno = ?"),
                       {memberno});
    // A member number with no current-list row gives no setup, and the checkout turns that into a
    // refusal.
    if (!m.next())
        return std::nullopt;
    VoucherSetup s;
    s.memberno = memberno;
    s.cardno = m.value(0).toString();
    s.xfze = Money::fromDouble(m.value(1).toDouble());
    s.syyhje = Money::fromDouble(m.value(2).toDouble());
    // The left join leaves zkbl and zkxffs null for a card with no class row; they read as 0,
    // giving rate 0 and the direct mode.
    s.mrzkl = m.value(3).toDouble();
    s.mode = discountModeOf(m.value(4).toInt());

    db::Prepared p = prepared(db, QStringLiteral("select jfzt, jffs, mxfje, ksjfje from xfjf order by pid"));
    // Only the first points row by pid counts; without one, points stays unset and earnsPoints is
    // false.
    if (p.next())
        s.points = PointsSettings{p.value(0).toBool(), p.value(1).toString(),
                                  Money::fromDouble(p.value(2).toDouble()), Money::fromDouble(p.value(3).toDouble())};

    // These three come from the shared settings cache, not from the member's row.
    s.places = settings.jeblxs;
    s.simpleMode = settings.jdms;
    s.defaultServiceType = settings.mrxfclass;
    return s;
}

}  // namespace mc::sales
