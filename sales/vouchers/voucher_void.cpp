#include "voucher_void.h"

#include "books_rules.h"
#include "counters.h"
#include "database.h"
#include "services.h"
#include "transaction.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace mc::sales {

using db::exec;

namespace {

const QString countCard = QStringLiteral("计次卡");
const QString alreadyVoided = QStringLiteral("该单据已经作废，无法再次作废");

struct Voucher {
    int pid = 0;
    qint64 memberid = 0;
    QString xfdh;
    QString zmfs;
    QString jkfs;
    Money xfje;
    Money sjxfje;
    int bcxfjf = 0;
    bool iszf = false;
    QDateTime skdate;
};

struct VoidMember {
    int pid = 0;
    QString memberno;
    QString truecard;
    QString cardno;
    QString classname;  // 卡大类; empty when the class is gone
};

// Everything a reversal needs.
struct Reverse {
    const QSqlDatabase& db;
    const Session& session;
    const Voucher& voucher;
    const VoidMember& member;
};

std::optional<Voucher> findVoucher(const QSqlDatabase& db, const QString& xfdh)
{
    // Unpaid vouchers are not in the books, so there is nothing to take back.
    QSqlQuery q = exec(db,
                       QStringLiteral("select pid, memberid, xfdh, zmfs, jkfs, xfje, sjxfje, bcxfjf, iszf, skdate "
                                      "from memberxx where xfdh = ? and issk = true and zmfs in ('消费', '计次消费') "
                                      "order by pid"),
                       {xfdh});
    if (!q.next())
        return std::nullopt;
    Voucher v;
    v.pid = q.value(0).toInt();
    v.memberid = q.value(1).toLongLong();
    v.xfdh = q.value(2).toString();
    v.zmfs = q.value(3).toString();
    v.jkfs = q.value(4).toString();
    v.xfje = Money::fromDouble(q.value(5).toDouble());
    v.sjxfje = Money::fromDouble(q.value(6).toDouble());
    v.bcxfjf = q.value(7).toInt();
    v.iszf = q.value(8).toBool();
    v.skdate = db::toDateTime(q.value(9));
    return v;
}

std::optional<VoidMember> voucherMember(const QSqlDatabase& db, qint64 memberid)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("select m.pid, m.memberno, m.truecard, m.cardno, c.classname from membercurlist m "
                                      "left join cardclass c on c.cardno = m.cardno where m.pid = ?"),
                       {memberid});
    if (!q.next())
        return std::nullopt;
    return VoidMember{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()};
}

// ---- the discount credit ------------------------------------------------------------------------

// How the credit moves when one voucher leaves the member's journal. The single-use mode
// replaces the credit rather than adding to it, so taking a voucher back is only right when the
// whole journal is read again without it: in one pass, so that both figures come from the same
// rows.
Money creditMovesWithout(const QSqlDatabase& db, qint64 memberid, int leftOut)
{
    books::MemberFigures all, without;
    QSqlQuery q = exec(db,
                       QStringLiteral("select pid, zmfs, jkfs, zkfs, ckje, xfje, zkhje, bcdkje, sjkye, curye from memberxx "
                                      "where memberid = ? and issk = true and iszf = false order by pid"),
                       {memberid});
    while (q.next()) {
        const auto money = [&q](int column) { return Money::fromDouble(q.value(column).toDouble()); };
        // A kind without a rule moves no credit that the books know of.
        const books::JournalRow row{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                    money(4), money(5), money(6), money(7), money(8), money(9)};
        books::applyJournalRow(all, row);
        if (q.value(0).toInt() != leftOut)
            books::applyJournalRow(without, row);
    }
    return without.credit - all.credit;
}

// ---- the reversal of a consumption --------------------------------------------------------------

struct SoldLine {
    QString spno;
    QString spname;
    double spdj = 0;
    int spnum = 0;
};

// Puts the goods back on the shelf, each with its "销售作废" movement; service goods took none.
Done returnStock(const Reverse& r)
{
    // Read in full first: the writes below run on the same connection.
    QList<SoldLine> sold;
    QSqlQuery lines = exec(r.db, QStringLiteral("select spno, spname, spdj, spnum from xfsp where xfno = ? "
                                                "and coalesce(isfwxsp, false) = false order by pid"),
                           {r.voucher.xfdh});
    while (lines.next())
        sold.append({lines.value(0).toString(), lines.value(1).toString(), lines.value(2).toDouble(),
                     lines.value(3).toInt()});
    for (const SoldLine& l : sold) {
        QSqlQuery g = exec(r.db, QStringLiteral("select spname, jhdj from xssp where spno = ?"), {l.spno});
        if (!g.next())
            return Done::failure(QStringLiteral("找不到商品") + l.spname + QStringLiteral("的信息"));
        const QString spname = g.value(0).toString();
        const double jhdj = g.value(1).toDouble();
        const double kcsl = db::addTo(r.db, QStringLiteral("xssp"), QStringLiteral("kcsl"), l.spnum,
                                      QStringLiteral("spno"), l.spno);
        exec(r.db,
             QStringLiteral("insert into kccl(czsm, jthdate, dj, cbdj, spno, spname, xssl, curkc, xfdh, actor) "
                            "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("销售作废"), r.voucher.skdate, l.spdj, jhdj, l.spno, spname, -l.spnum, kcsl,
              r.voucher.xfdh, r.session.operatorCode});
    }
    return Done::success();
}

Result<VoidDone> reverseConsumption(const Reverse& r)
{
    using R = Result<VoidDone>;
    const Voucher& v = r.voucher;
    const QDateTime& t = v.skdate;
    if (const Done returned = returnStock(r); !returned)
        return R::failure(returned);

    // The member's row first: a till saving for the same member meanwhile finishes before the
    // journal is read, or waits until this void is done, so the credit below is worked out from
    // the journal as it stands when it is written.
    const int pid = r.member.pid;
    exec(r.db, QStringLiteral("update membercurlist set xgdate = ? where pid = ?"), {t, pid});
    // Read before the voucher leaves the journal.
    const Money creditMoves = creditMovesWithout(r.db, v.memberid, v.pid);
    // Only a voucher still standing is taken back: a second workstation voiding the same voucher
    // waits here for the first and then finds nothing to change.
    QSqlQuery marked = exec(r.db,
                            QStringLiteral("update memberxx set iszf = true, zfdate = ?, zfactor = ? "
                                           "where pid = ? and iszf = false"),
                            {t, r.session.operatorName, v.pid});
    if (marked.numRowsAffected() != 1)
        return R::failure(alreadyVoided);

    const QString table = QStringLiteral("membercurlist"), key = QStringLiteral("pid");
    VoidDone done;
    done.xfdh = v.xfdh;
    done.memberno = r.member.memberno;
    done.xfze = db::addTo(r.db, table, QStringLiteral("xfze"), Money() - v.xfje, key, pid);
    done.xfcs = static_cast<int>(std::lround(db::addTo(r.db, table, QStringLiteral("xfcs"), -1.0, key, pid)));
    done.xfjf = static_cast<int>(std::lround(db::addTo(r.db, table, QStringLiteral("xfjf"), double(-v.bcxfjf), key, pid)));
    // The voucher says how it was paid: from the balance, or into an account.
    const bool fromCard = v.jkfs == fromBalance;
    done.curmoney = db::addTo(r.db, table, QStringLiteral("curmoney"), fromCard ? v.xfje : Money(), key, pid);
    done.syyhje = db::addTo(r.db, table, QStringLiteral("syyhje"), creditMoves, key, pid);

    if (!fromCard) {
        if (!db::scalar(r.db, QStringLiteral("select pid from gszh where zhname = ?"), {v.jkfs}).isValid())
            return R::failure(QStringLiteral("缴款帐户不存在"));
        db::LedgerEntry entry;
        entry.actorId = r.session.operatorCode;
        entry.actorName = r.session.operatorName;
        entry.memberNo = r.member.memberno;
        entry.when = t;
        entry.account = v.jkfs;
        entry.item = QStringLiteral("消费作废");
        entry.received = Money() - v.xfje;
        entry.due = Money() - v.sjxfje;
        db::appendLedgerRow(r.db, entry);
    }
    if (v.bcxfjf != 0)
        exec(r.db,
             QStringLiteral("insert into memberjf(memberno, pdatetime, jffs, hdjf, kcjf, curjf, xfdh, actor, fdh, scip, "
                            "issc) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {r.member.memberno, t, QStringLiteral("消费作废"), -v.bcxfjf, 0, done.xfjf, v.xfdh,
              r.session.operatorName, r.session.branch, r.session.address, false});
    return R::success(done);
}

// How a voucher of each kind is taken back, or why it cannot be. A new kind of voucher gets its
// line here.
struct KindRule {
    QString refusal;
    std::function<Result<VoidDone>(const Reverse&)> reverse;
};

const KindRule* kindRule(const QString& zmfs)
{
    static const QHash<QString, KindRule> rules = {
        {QStringLiteral("消费"), {{}, reverseConsumption}},
        // The uses a count card spent are not booked back anywhere, so its voucher stays.
        {QStringLiteral("计次消费"), {QStringLiteral("计次卡消费无法作废"), {}}},
    };
    const auto rule = rules.constFind(zmfs);
    return rule == rules.constEnd() ? nullptr : &*rule;
}

struct Voidable {
    Voucher voucher;
    VoidMember member;
    const KindRule* rule = nullptr;
};

// The checks in the window's order.
Result<Voidable> voidable(const QSqlDatabase& db, const QString& xfdh)
{
    using R = Result<Voidable>;
    if (xfdh.isEmpty())
        return R::failure(QStringLiteral("请先选择单据"));
    const std::optional<Voucher> voucher = findVoucher(db, xfdh);
    const KindRule* rule = voucher ? kindRule(voucher->zmfs) : nullptr;
    if (!rule)
        return R::failure(QStringLiteral("找不到消费单据") + xfdh);
    if (voucher->iszf)
        return R::failure(alreadyVoided);
    const std::optional<VoidMember> member = voucherMember(db, voucher->memberid);
    if (!rule->refusal.isEmpty())
        return R::failure(rule->refusal);
    if (member && member->classname == countCard)
        return R::failure(QStringLiteral("计次卡消费无法作废"));
    if (!member || member->classname.isEmpty())
        return R::failure(QStringLiteral("卡类型为空，无法作废"));
    return R::success({*voucher, *member, rule});
}

}  // namespace

Result<VoidPlan> planVoid(const QSqlDatabase& db, const QString& xfdh, int cardMode)
{
    try {
        const Result<Voidable> found = voidable(db, xfdh);
        if (!found)
            return Result<VoidPlan>::failure(found);
        const VoidMember& m = found.value.member;
        return Result<VoidPlan>::success(
            {found.value.voucher.xfdh, m.memberno, m.truecard, readsCardAtSave(cardMode, m.classname)});
    } catch (const db::DbError& e) {
        return Result<VoidPlan>::failure(e.saveMessage());
    }
}

Result<VoidDone> voidVoucher(const QSqlDatabase& db, const VoidInput& in, const Session& session,
                             const CardWriter& writeCard)
{
    using R = Result<VoidDone>;
    try {
        db::Transaction transaction(db);
        const Result<Voidable> found = voidable(db, in.xfdh);
        if (!found)
            return R::failure(found);
        const Voidable& v = found.value;
        const bool icCard = readsCardAtSave(in.cardMode, v.member.classname);
        if (icCard && !in.icCard)
            return R::failure(QStringLiteral("没有读到会员卡，单据没有作废"));
        if (icCard && in.icCard->cardNumber != v.member.truecard)
            return R::failure(QStringLiteral("该卡不是消费时所使用的会员卡"));

        const Result<VoidDone> done = v.rule->reverse(Reverse{db, session, v.voucher, v.member});
        if (!done)
            return done;
        czgc(db, session, QStringLiteral("消费单据作废") + v.voucher.xfdh);
        if (icCard) {
            const CardWrite write{v.member.truecard, done.value.curmoney, v.member.cardno};
            const Done written = writeCard ? writeCard(write) : Done::failure({});
            if (!written)
                return R::failure(written.message.isEmpty() ? QStringLiteral("未完成写卡,无法保存") : written.message);
        }
        transaction.commit();
        return done;
    } catch (const db::DbError& e) {
        return R::failure(e.saveMessage());
    }
}

}  // namespace mc::sales
