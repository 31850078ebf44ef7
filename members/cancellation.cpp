#include "cancellation.h"

#include "card_classes.h"
#include "counters.h"
#include "database.h"
#include "services.h"
#include "transaction.h"

namespace mc::members {

using db::exec;
using db::scalar;

namespace {

using Refusal = Result<CancellationDone>;

// The widths of membercurlist.memberno and truecard: room for the numbers issued and a suffix.
constexpr int membernoWidth = 20;
constexpr int truecardWidth = 30;

// `number` + `mark` + the count of rows whose `column` starts with `number`, the member itself
// included; counted on past a retired number already taken, so the result is always free.
QString retiredNumber(const QSqlDatabase& db, const QString& column, const QString& number, const QString& mark)
{
    // A prefix compared as a substring, so "%" or "_" in a number are plain characters.
    int n = scalar(db, QStringLiteral("select count(*) from membercurlist where substr(%1, 1, ?) = ?").arg(column),
                   {int(number.size()), number})
                .toInt();
    QString retired = number + mark + QString::number(n);
    while (scalar(db, QStringLiteral("select pid from membercurlist where %1 = ?").arg(column), {retired}).isValid())
        retired = number + mark + QString::number(++n);
    return retired;
}

}  // namespace

Money proposedRefund(const OperatedMember& m, bool refundDeposit, bool refundBalance)
{
    Money refund = refundDeposit ? m.khyj : Money();
    if (refundBalance && m.classname == storedValueKind && m.czqs > 0)
        refund += Money::rounded(2, m.curmoney.toDouble() / m.czqs);
    return refund.rounded(2);
}

Result<CancellationDone> cancelMember(const QSqlDatabase& db, const Session& session, const CancellationInput& in)
{
    std::optional<Money> typed;
    if (in.amount && !in.amount->trimmed().isEmpty()) {
        typed = Money::parse(in.amount->trimmed());
        if (!typed || *typed < Money())
            return Refusal::failure(QStringLiteral("退款金额录入错误"), QStringLiteral("amount"));
    } else if (in.amount) {
        typed = Money();
    }
    if (in.tkfs.trimmed().isEmpty())
        return Refusal::failure(QStringLiteral("必须选择退款方式"), QStringLiteral("tkfs"));
    try {
        db::Transaction t(db);
        const Result<OperatedMember> found = memberToOperate(db, in.pid);
        if (!found)
            return Refusal::failure(found);
        const OperatedMember& m = found.value;
        if (!passwordMatches(m, in.password))
            return Refusal::failure(QStringLiteral("密码录入错误,无法注销"), QStringLiteral("password"));
        const Money refund = typed.value_or(proposedRefund(m, in.refundDeposit, in.refundBalance));
        if (!accountExists(db, in.tkfs))
            return Refusal::failure(QStringLiteral("收款帐号不存在"), QStringLiteral("tkfs"));
        const QString memberno = retiredNumber(db, QStringLiteral("memberno"), m.memberno, QStringLiteral("a"));
        const QString truecard = retiredNumber(db, QStringLiteral("truecard"), m.truecard, QStringLiteral("b"));
        if (memberno.size() > membernoWidth || truecard.size() > truecardWidth)
            return Refusal::failure(QStringLiteral("会员编号或卡号太长，无法注销"));

        db::LedgerEntry e;
        e.actorId = session.operatorCode;
        e.actorName = session.operatorName;
        e.memberNo = m.memberno;
        e.when = session.now;
        e.account = in.tkfs;
        e.item = QStringLiteral("会员注销");
        e.paidOut = refund;
        db::appendLedgerRow(db, e);

        // What the card held goes out with the journal row, so the retired row keeps nothing.
        const bool count = m.classname == countKind;
        exec(db,
             QStringLiteral("insert into memberxx(memberid, memberno, membername, zmfs, ckje, xfje, curye, sjxfje, "
                            "zkhje, otyh, actor, bcactor, issk, skdate, bcdate, iszf, fdh, scip, issc) "
                            "values(?, ?, ?, ?, 0, ?, 0, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {m.pid, m.memberno, m.membername, QStringLiteral("注销"),
              count ? double(m.curcs) : m.curmoney.toDouble(), refund.toDouble(), m.syyhje.toDouble(),
              session.operatorName, session.operatorName, true, session.now, session.now, false, QString(),
              session.address, false});
        exec(db,
             QStringLiteral("update membercurlist set memberno = ?, truecard = ?, cardstatus = ?, curmoney = 0, "
                            "curcs = 0, syyhje = 0, xgdate = ?, zhuxiaodate = ? where pid = ?"),
             {memberno, truecard, cancelledStatus, session.now, session.now, m.pid});
        // The member's history follows the retired number — journal, points, ledger, voucher
        // lines, exchanges, upgrades, renewals and card changes — so a member later given the old
        // number starts with none of it.
        for (const char* table :
             {"memberxx", "memberjf", "actormoney", "xfsp", "jfdhmain", "sjjl", "memberxk", "memberhk"})
            exec(db, QStringLiteral("update %1 set memberno = ? where memberno = ?").arg(QLatin1String(table)),
                 {memberno, m.memberno});
        czgc(db, session, memberno + m.membername + QStringLiteral("注销"));
        exec(db, QStringLiteral("delete from memberfj where memberno = ?"), {m.memberno});

        t.commit();
        return Result<CancellationDone>::success({memberno, truecard, refund, Money(), 0, Money()},
                                                 QStringLiteral("注销完成"));
    } catch (const db::DbError& e) {
        return Refusal::failure(e.saveMessage());
    }
}

}  // namespace mc::members
