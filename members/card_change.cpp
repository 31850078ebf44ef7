/*
 * Moves a member to a new card number for a fee. The checks that need no database run first. One
 * transaction then loads the member and refuses a card number equal to the current one, a wrong
 * password, a number already on any row or an unknown account. It then writes the ledger row, the
 * new truecard, the czgc call and the memberhk row, in that order. In card mode 2 the IC card is
 * written only after those rows, and a failed write returns before commit, so those rows are not
 * committed.
 */
#include "card_change.h"

#include "card_classes.h"
#include "counters.h"
#include "database.h"
#include "services.h"
#include "transaction.h"

namespace mc::members {

using db::exec;

Result<CardChangeDone> changeCard(const QSqlDatabase& db, const Session& session, const CardChangeInput& in,
                                  int cardMode, const CardWrite& writeCard)
{
    using Refusal = Result<CardChangeDone>;
    const QString hcardno = in.hcardno.trimmed();
    if (hcardno.isEmpty())
        return Refusal::failure(QStringLiteral("没有录入会员新卡号"), QStringLiteral("hcardno"));
    if (in.jkzh.trimmed().isEmpty())
        return Refusal::failure(QStringLiteral("必须选择缴款帐户"), QStringLiteral("jkzh"));
    // Only a typed fee is checked here; the member's own hkje, used when none is typed, is not
    // checked.
    if ((in.hkje && *in.hkje < Money()) || in.otje < Money() || in.yhje < Money())
        return Refusal::failure(QStringLiteral("金额不能小于0"));
    try {
        db::Transaction t(db);
        const Result<OperatedMember> found = memberToOperate(db, in.pid);
        if (!found)
            return Refusal::failure(found);
        const OperatedMember& m = found.value;
        // The input is trimmed before this comparison, so a number that differs only by
        // surrounding spaces is still refused as the same card.
        if (hcardno == m.truecard)
            return Refusal::failure(QStringLiteral("要更换的卡号不能和原先的一致"), QStringLiteral("hcardno"));
        if (!passwordMatches(m, in.password))
            return Refusal::failure(QStringLiteral("密码录入错误,无法消费"), QStringLiteral("password"));
        // Any row, cancelled ones too: a cancelled card number carries its "b" suffix.
        if (db::scalar(db, QStringLiteral("select pid from membercurlist where truecard = ?"), {hcardno}).isValid())
            return Refusal::failure(QStringLiteral("该卡号已经被使用"), QStringLiteral("hcardno"));
        const Money hkje = in.hkje.value_or(m.hkje);
        // The amount due is the fee plus the other amount less the discount: hkje 20, otje 5 and
        // yhje 10 give 15; yhje 30 gives -5, which is refused below.
        const Money ssje = hkje + in.otje - in.yhje;
        if (ssje < Money())
            return Refusal::failure(QStringLiteral("优惠金额不能大于应收金额"), QStringLiteral("yhje"));
        if (!accountExists(db, in.jkzh))
            return Refusal::failure(QStringLiteral("缴款帐户不存在"), QStringLiteral("jkzh"));

        // The ledger row records the amount as both received and due, and it is keyed by the
        // member number, not the card number.
        db::LedgerEntry e;
        e.actorId = session.operatorCode;
        e.actorName = session.operatorName;
        e.memberNo = m.memberno;
        e.when = session.now;
        e.account = in.jkzh;
        e.item = QStringLiteral("会员换卡");
        e.received = ssje;
        e.due = ssje;
        db::appendLedgerRow(db, e);
        exec(db, QStringLiteral("update membercurlist set truecard = ?, xgdate = ? where pid = ?"),
             {hcardno, session.now, m.pid});
        czgc(db, session, m.memberno + m.membername + QStringLiteral("会员换卡"));
        // The change row keeps the old card number beside the new one; m.truecard still holds the
        // old number, loaded before the update above.
        exec(db,
             QStringLiteral("insert into memberhk(pdate, memberid, memberno, membername, ycardno, hcardno, hkje, otje, "
                            "yhje, ssje, jkzh, actor, fdh, scip, issc) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {session.now, m.pid, m.memberno, m.membername, m.truecard, hcardno, hkje.toDouble(), in.otje.toDouble(),
              in.yhje.toDouble(), ssje.toDouble(), in.jkzh, session.operatorName, session.branch, session.address,
              false});

        // Only card mode 2 touches a card. The value written is the uses for a count card and the
        // balance otherwise, and checkIcData must accept the data before the write.
        if (cardMode == 2) {
            devices::IcCardData card;
            card.newCard = true;
            card.writeClassAndExpiry = true;
            card.cardNumber = hcardno;
            card.kindText = m.classname;
            card.classCode = m.cardno;
            card.value = m.classname == countKind ? double(m.curcs) : m.curmoney.toDouble();
            card.expiryText = (m.hasValidity() ? QStringLiteral("b") : QStringLiteral("a")) +
                              m.dqdate.toString(QStringLiteral("yyyy-MM-dd"));
            if (const Done checked = devices::checkIcData(card); !checked.ok)
                return Refusal::failure(checked.message, QStringLiteral("hcardno"));
            // A missing writer counts as a failed write; the return comes before t.commit(), so
            // nothing written above is committed.
            if (!(writeCard && writeCard(card)))
                return Refusal::failure(cardNotWritten);
        }
        t.commit();
        return Result<CardChangeDone>::success(
            {m.memberno, m.truecard, hcardno, hkje, in.otje, in.yhje, ssje, m.curmoney, m.curcs},
            QStringLiteral("换卡完成"));
    } catch (const db::DbError& e) {
        return Refusal::failure(e.saveMessage());
    }
}

}  // namespace mc::members
