/*
 * Renews a member's card: offerOf and offer read renewal classes of the member's kind from
 * cardclass, and renewalOffers lists them for the window. renewCard validates the input, prices
 * the renewal, moves the member to the chosen class with a new expiry and writes every row in one
 * transaction, writing the IC card last in card mode 2. Stored-value and discount cards pay a
 * yearly fee and may earn points; count cards pay a card fee and get the class's uses, a journal
 * row and counted items. renewalTicket turns a RenewalDone into printable lines.
 */
#include "card_renewal.h"

#include "card_classes.h"
#include "counters.h"
#include "database.h"
#include "registration_fields.h"
#include "services.h"
#include "transaction.h"

namespace mc::members {

using db::exec;

namespace {

using Refusal = Result<RenewalDone>;

const QString dayFormat = QStringLiteral("yyyy-MM-dd");

// Reads a row by index in offerColumns order: cardno, cardname, classname, cardyf, cardts,
// membernf, cardmoney, cardcs. Only one fee is set, cardmoney into kf for a count class and
// membernf into nf otherwise; the other fee stays at Money().
RenewalOffer offerOf(const QSqlQuery& q)
{
    RenewalOffer o;
    o.xklx = q.value(0).toString();
    o.cardname = q.value(1).toString();
    o.xkmonth = q.value(3).toInt();
    o.xkday = q.value(4).toInt();
    const Money fee = Money::fromDouble(q.value(q.value(2).toString() == countKind ? 6 : 5).toDouble());
    (q.value(2).toString() == countKind ? o.kf : o.nf) = fee;
    o.cardcs = q.value(7).toInt();
    return o;
}

const QString offerColumns =
    QStringLiteral("select cardno, cardname, classname, cardyf, cardts, membernf, cardmoney, cardcs from cardclass ");

// Looks up one class by code, limited to the member's kind and never code '0000'; it returns
// nullopt when no row matches, which renewCard reports as a class of another kind.
std::optional<RenewalOffer> offer(const QSqlDatabase& db, const QString& xklx, const QString& kind)
{
    QSqlQuery q = exec(db, offerColumns + QStringLiteral("where cardno = ? and classname = ? and cardno <> '0000'"),
                       {xklx, kind});
    if (!q.next())
        return std::nullopt;
    return offerOf(q);
}

// Where the renewed period starts: today when the card has run out, else the day after it runs out.
QDateTime periodStart(const QDateTime& ydqdate, const QDateTime& now)
{
    // A card running out tomorrow restarts the day after tomorrow at the current time, so no paid
    // day is lost; a card that ran out yesterday, or one with an invalid date, starts now.
    return ydqdate.isValid() && !(ydqdate.date() < now.date()) ? QDateTime(ydqdate.date().addDays(1), now.time()) : now;
}

// Counted items run from and to 01:00 on the given day, whatever the time of the renewal.
QDateTime atOneInTheMorning(const QDate& day)
{
    return QDateTime(day, QTime(1, 0));
}

}  // namespace

QList<RenewalOffer> renewalOffers(const QSqlDatabase& db, const QString& kind)
{
    QList<RenewalOffer> out;
    QSqlQuery q = exec(db, offerColumns + QStringLiteral("where classname = ? and cardno <> '0000' order by cardno"),
                       {kind});
    while (q.next())
        out << offerOf(q);
    return out;
}

Result<RenewalDone> renewCard(const QSqlDatabase& db, const Session& session, const RenewalInput& in,
                              const CardWrite& writeCard)
{
    if (in.jkzh.trimmed().isEmpty())
        return Refusal::failure(QStringLiteral("必须选择缴款帐户"), QStringLiteral("jkzh"));
    // In card mode 2 the card's value must be present and must parse before anything is read; this
    // also guarantees in.card for its later unchecked dereferences.
    if (in.cardMode == 2) {
        if (!in.card || in.card->value.trimmed().isEmpty())
            return Refusal::failure(QStringLiteral("没有读到该会员的卡内剩余次数"));
        if (!Money::parse(in.card->value.trimmed()))
            return Refusal::failure(QStringLiteral("会员卡内剩余次数错误"));
    }
    // A period choice must be one that findValidity knows and not one marked typed; without a
    // choice the class's own months and days apply.
    const Validity* period = in.period ? findValidity(*in.period) : nullptr;
    if (in.period && (!period || period->typed))
        return Refusal::failure(QStringLiteral("续卡类型使用期限只能选择"), QStringLiteral("period"));
    if ((in.fee && *in.fee < Money()) || in.yhje < Money())
        return Refusal::failure(QStringLiteral("金额不能小于0"));

    try {
        db::Transaction t(db);
        const Result<OperatedMember> found = memberToOperate(db, in.pid);
        if (!found)
            return Refusal::failure(found);
        const OperatedMember& m = found.value;
        const bool count = m.classname == countKind;
        // Only cards with a validity, or count cards, can be renewed.
        if (!m.hasValidity() && !count)
            return Refusal::failure(QStringLiteral("该卡无使用期限，无需续卡"));
        if (in.cardMode == 2 && in.card->cardNumber != m.truecard)
            return Refusal::failure(QStringLiteral("该卡不是现在要续卡的会员的卡号"));
        // An empty xklx renews the member to its own class.
        const std::optional<RenewalOffer> cls = offer(db, in.xklx.isEmpty() ? m.cardno : in.xklx, m.classname);
        if (!cls)
            return Refusal::failure(QStringLiteral("续卡类型只能选择同一卡大类的卡类型"), QStringLiteral("xklx"));
        // A period choice supplies months only and sets the days to zero. With no choice, a class
        // of 0 months and 0 days makes the renewal unlimited.
        const int xkmonth = period ? period->months : cls->xkmonth;
        const int xkday = period ? 0 : cls->xkday;
        const bool unlimited = xkmonth == 0 && xkday == 0;
        // Each kind has one fee, and in.fee replaces it: a count class with kf 100 and yhje 20
        // gives ssje 80, while yhje 120 gives -20 and is refused.
        const Money kf = count ? in.fee.value_or(cls->kf) : Money();
        const Money nf = count ? Money() : in.fee.value_or(cls->nf);
        const Money ssje = kf + nf - in.yhje;
        if (ssje < Money())
            return Refusal::failure(QStringLiteral("优惠金额不能大于应收金额"), QStringLiteral("yhje"));
        if (!accountExists(db, in.jkzh))
            return Refusal::failure(QStringLiteral("缴款帐户不存在"), QStringLiteral("jkzh"));

        RenewalDone d;
        d.memberno = m.memberno;
        d.membername = m.membername;
        d.classname = m.classname;
        d.ykcardname = m.cardname;
        d.xkcardname = cls->cardname;
        d.xklx = cls->xklx;
        d.kf = kf;
        d.nf = nf;
        d.yhje = in.yhje;
        d.ssje = ssje;
        d.jkzh = in.jkzh;
        d.savedAt = session.now;
        // No limit: the card runs from now on without end (dqdate = lastnfdate).
        const QDateTime start = unlimited ? session.now : periodStart(m.dqdate, session.now);
        // When unlimited, the expiry is now, the same as the lastnfdate written below; otherwise
        // expiryDate counts the months and days from start.
        d.dqdate = unlimited ? session.now : expiryDate(start, xkmonth, xkday);
        d.xkhdqdate = d.dqdate;
        const QString item = count ? QStringLiteral("续卡") : QStringLiteral("会员年费");

        db::LedgerEntry e;
        e.actorId = session.operatorCode;
        e.actorName = session.operatorName;
        e.memberNo = m.memberno;
        e.when = session.now;
        e.account = in.jkzh;
        e.item = item;
        e.received = ssje;
        e.due = ssje;
        db::appendLedgerRow(db, e);

        // yklx and ydqdate hold the member's values from before the update below, which m still
        // has.
        exec(db,
             QStringLiteral("insert into memberxk(pdatetime, memberid, memberno, membername, yklx, ydqdate, xklx, "
                            "xkmonth, xkday, xkhdqdate, kf, nf, yhje, ssje, jkzh, actor, otje, fdh, scip, issc) "
                            "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
             {session.now, m.pid, m.memberno, m.membername, m.cardno, m.dqdate, cls->xklx, xkmonth, xkday,
              d.xkhdqdate, kf.toDouble(), nf.toDouble(), in.yhje.toDouble(), ssje.toDouble(), in.jkzh,
              session.operatorName, session.branch, session.address, false});
        d.pid = m.pid;
        // This is read right after the insert, as the member's newest memberxk row.
        d.renewalPid = newestRowOf(db, QStringLiteral("memberxk"), m.pid);

        // The member moves to the renewal class, whose uses and validity it now carries.
        exec(db,
             QStringLiteral("update membercurlist set cardno = ?, dqdate = ?, lastnfdate = ?, usemonth = ?, "
                            "useday = ?, xgdate = ? where pid = ?"),
             {cls->xklx, d.dqdate, session.now, xkmonth, xkday, session.now, m.pid});
        d.curmoney = m.curmoney;
        d.curcs = m.curcs;
        d.xfjf = m.xfjf;
        if (count) {
            // A class without uses counts by its items alone: the card keeps none.
            if (cls->cardcs != 0) {
                // The result of addTo becomes the new count: 3 uses left and a class granting 10
                // give 13.
                d.curcs = static_cast<int>(db::addTo(db, QStringLiteral("membercurlist"), QStringLiteral("curcs"),
                                                     double(cls->cardcs), QStringLiteral("pid"), m.pid));
            } else {
                exec(db, QStringLiteral("update membercurlist set curcs = 0 where pid = ?"), {m.pid});
                d.curcs = 0;
            }
        }
        czgc(db, session, m.memberno + m.membername + item);

        if (!count) {
            const std::optional<PointsRule> rule = loadPointsRule(db);
            // Renewal points need the rule switched on, a non-zero rate and a total spend above
            // ksjfje. pointsOf turns ssje into points, and movePoints runs only when that gives
            // some.
            if (rule && rule->usenfjf && !rule->nfjf.isZero() && m.xfze > rule->ksjfje) {
                d.points = pointsOf(ssje, rule->nfjf);
                if (d.points != 0)
                    d.xfjf = movePoints(db, session, m, QStringLiteral("续卡积分"), d.points, 0);
            }
        } else {
            // The journal explains the new count: the uses added (negative when a class without
            // uses empties the card), the amount paid, and the count after.
            const Money knye = in.cardMode == 2 ? Money::parse(in.card->value.trimmed()).value_or(Money()) : Money();
            // ckje is the change in uses, while curye and sjkye are the count after it: 3 uses
            // left plus 10 writes 10 and 13, and a class without uses with 3 left writes -3 and 0.
            exec(db,
                 QStringLiteral("insert into memberxx(memberid, memberno, membername, zmfs, jkfs, ckje, curye, "
                                "sjjkje, sjkye, knye, zkhje, otyh, xfje, actor, issk, skdate, bcdate, iszf, fdh, "
                                "scip, issc) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {m.pid, m.memberno, m.membername, QStringLiteral("计次续卡"), in.jkzh, d.curcs - m.curcs, d.curcs,
                  ssje.toDouble(), d.curcs, knye.toDouble(), session.operatorName, true, session.now, session.now,
                  false, QString(), session.address, false});
            // journalPid is set only for count cards; other kinds keep RenewalDone's default of 0.
            d.journalPid = newestRowOf(db, QStringLiteral("memberxx"), m.pid);
            // The items run from the start of the new period; without a limit they run from the
            // day the card now runs from, so they are valid at once.
            exec(db,
                 QStringLiteral("insert into memberfj(memberno, xmclass, xmno, xfcs, cscs, bdate, dqdate, isgq) "
                                "select ?, xmclass, xmno, xfcs, xfcs, ?, ?, ? from cardfj where cardno = ?"),
                 {m.memberno, atOneInTheMorning(start.date()), atOneInTheMorning(d.dqdate.date()), false, cls->xklx});
        }

        // The card gets the new class code and an expiry prefixed "a" when unlimited and "b"
        // otherwise. Its value is the uses for a count card or the unchanged balance otherwise. A
        // missing writer or a failed write returns before t.commit(), leaving the rows
        // uncommitted.
        if (in.cardMode == 2) {
            devices::IcCardData card;
            card.writeClassAndExpiry = true;
            card.cardNumber = m.truecard;
            card.kindText = m.classname;
            card.classCode = cls->xklx;
            card.value = count ? double(d.curcs) : d.curmoney.toDouble();
            card.expiryText = (unlimited ? QStringLiteral("a") : QStringLiteral("b")) + d.dqdate.toString(dayFormat);
            if (!(writeCard && writeCard(card)))
                return Refusal::failure(cardNotWritten);
        }
        t.commit();
        return Result<RenewalDone>::success(d, QStringLiteral("续卡完成"));
    } catch (const db::DbError& e) {
        return Refusal::failure(e.saveMessage());
    }
}

QStringList renewalTicket(const RenewalDone& d, const QString& operatorName)
{
    // The fixed lines come first. The card fee, yearly fee and discount appear only when non-zero,
    // and points only when earned, with ".00" appended to the whole number.
    QStringList lines = {QStringLiteral("会员编号:") + d.memberno, QStringLiteral("会员姓名") + d.membername,
                         QStringLiteral("类别:会员续卡"), QStringLiteral("卡大类:") + d.classname,
                         QStringLiteral("原卡类型:") + d.ykcardname, QStringLiteral("现卡类型:") + d.xkcardname};
    if (!d.kf.isZero())
        lines << QStringLiteral("卡费:") + d.kf.text();
    if (!d.nf.isZero())
        lines << QStringLiteral("年费:") + d.nf.text();
    if (!d.yhje.isZero())
        lines << QStringLiteral("优惠金额:") + d.yhje.text();
    lines << QStringLiteral("实收金额:") + d.ssje.text() << QStringLiteral("交款方式:") + d.jkzh;
    if (d.points != 0)
        lines << QStringLiteral("续卡积分:") + QString::number(d.points) + QStringLiteral(".00");
    // The date and time on the ticket come from savedAt, the session time of the renewal, not the
    // time of printing.
    lines << QStringLiteral("续卡后到期日期:") + d.xkhdqdate.toString(dayFormat)
          << QStringLiteral("操作员:") + operatorName << QStringLiteral("日期:") + d.savedAt.toString(dayFormat)
          << QStringLiteral("时间:") + d.savedAt.toString(QStringLiteral("hh:mm:ss"));
    return lines;
}

}  // namespace mc::members
