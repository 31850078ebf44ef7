/*
 * Sells uses of a count card: countSetup gathers what the window shows for a member, and
 * countCheckout checks and books one use event in a single transaction. Both start from
 * findCountMember, which runs the shared member lookup and keeps only count cards, and from
 * allowances, which reads the member's memberfj rows and keeps those valid today. What may be
 * chosen follows from those rows: the valid allowances when there are any, every service good when
 * the member has no rows at all, and nothing when rows exist but none is valid.
 */
#include "count_checkout.h"

#include "counters.h"
#include "database.h"
#include "goods.h"
#include "member_lookup.h"
#include "services.h"
#include "settings_cache.h"
#include "transaction.h"

#include <algorithm>

namespace mc::sales {

using db::exec;
using db::scalar;

namespace {

// An allowance counts today while its dates hold (a row whose end equals its start never ends)
// and while it has uses left or no limit at all.
bool validToday(const QDateTime& bdate, const QDateTime& dqdate, int cscs, int xfcs, const QDate& today)
{
    // Example: a bdate equal to its dqdate means no end, so the row stays in date; otherwise a
    // dqdate of today still counts and yesterday does not. A row with cscs 5 and xfcs 0 is spent,
    // while cscs 0 passes whatever xfcs holds.
    const bool inDate = bdate == dqdate || dqdate.date() >= today;
    return inDate && (cscs == 0 || xfcs > 0);
}

struct MemberCount {
    int pid = 0;
    QString memberno;
    QString membername;
    QString cardname;
    int curcs = 0;
    std::optional<int> cardcs;
};

// Exactly one of card and memberno must be given; both empty or both filled is refused before any
// query. The lookup brings its own refusals (not found, lost, expired), then anything but a count
// card is refused. cardcs stays empty when the class query yields no value.
Result<MemberCount> findCountMember(const QSqlDatabase& db, const QString& card, const QString& memberno,
                                    const QDate& today)
{
    using R = Result<MemberCount>;
    if (int(!card.isEmpty()) + int(!memberno.isEmpty()) != 1)
        return R::failure(QStringLiteral("必须指定会员卡号或会员编号中的一个"));
    const Result<FoundMember> found = card.isEmpty() ? findMember(db, LookupBy::MemberNo, memberno, today)
                                                     : findMember(db, LookupBy::Card, card, today);
    if (!found)
        return R::failure(found);
    if (!found.value.isCountCard())
        return R::failure(QStringLiteral("该卡不是计次卡，请使用会员消费"));
    const QVariantMap& row = found.value.row;
    MemberCount m;
    m.pid = row.value(QStringLiteral("pid")).toInt();
    m.memberno = row.value(QStringLiteral("memberno")).toString();
    m.membername = row.value(QStringLiteral("membername")).toString();
    m.cardname = found.value.cardname;
    m.curcs = row.value(QStringLiteral("curcs")).toInt();
    const QVariant cardcs = scalar(db, QStringLiteral("select cardcs from cardclass where cardno = ?"),
                                   {row.value(QStringLiteral("cardno"))});
    if (cardcs.isValid())
        m.cardcs = cardcs.toInt();
    return R::success(m);
}

// The total is limited unless the class sets cardcs to 0; a member whose class gives no cardcs is
// treated as limited, so curcs is spent down.
bool limitedTotal(const MemberCount& m)
{
    return !m.cardcs || *m.cardcs != 0;
}

struct Allowances {
    QList<CountItem> valid;
    bool any = false;  // the member has per-item rows at all, valid or not
};

// any is set for every row read, before the date and use test, so usedUp can tell "no rows" from
// "rows, none valid". Rows come oldest bdate first, pid breaking ties, which decides which of two
// rows for one item gets spent. An item whose code is not in xssp shows its code as its name.
Allowances allowances(const QSqlDatabase& db, const QString& memberno, const QDate& today)
{
    Allowances a;
    QSqlQuery q = exec(db,
                       QStringLiteral("select f.pid, f.xmno, g.spname, f.xfcs, f.cscs, f.bdate, f.dqdate from memberfj f "
                                      "left join xssp g on g.spno = f.xmno where f.memberno = ? order by f.bdate, f.pid"),
                       {memberno});
    while (q.next()) {
        a.any = true;
        const int xfcs = q.value(3).toInt(), cscs = q.value(4).toInt();
        if (!validToday(db::toDateTime(q.value(5)), db::toDateTime(q.value(6)), cscs, xfcs, today))
            continue;
        const QString xmno = q.value(1).toString();
        const QString name = q.value(2).toString();
        a.valid << CountItem{q.value(0).toInt(), xmno, name.isEmpty() ? xmno : name, xfcs, cscs};
    }
    return a;
}

// A card with per-item allowances consumes only through them: once they are all used up or
// past their dates nothing is left to consume until the card is renewed. Offering every service
// then would let the item limits be bypassed.
bool usedUp(const Allowances& a)
{
    return a.valid.isEmpty() && a.any;
}

// Goods whose class is flagged isfwxsp, ordered by code: what a member without any allowance rows
// may consume.
QList<QPair<QString, QString>> serviceGoods(const QSqlDatabase& db)
{
    QList<QPair<QString, QString>> out;
    QSqlQuery q = exec(db, QStringLiteral("select g.spno, g.spname from xssp g join spclass c on c.classno = g.spclass "
                                          "where c.isfwxsp = ? order by g.spno"),
                       {true});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

struct Staff {
    QString ygid, ygname, depId;
};

}  // namespace

Result<CountSetup> countSetup(const QSqlDatabase& db, const QString& card, const QString& memberno, const QDate& today)
{
    using R = Result<CountSetup>;
    const Result<MemberCount> found = findCountMember(db, card, memberno, today);
    if (!found)
        return R::failure(found);
    const MemberCount& m = found.value;
    CountSetup s;
    s.memberno = m.memberno;
    s.membername = m.membername;
    s.cardname = m.cardname;
    s.curcs = m.curcs;
    s.cardcs = m.cardcs;
    const Allowances a = allowances(db, m.memberno, today);
    s.items = a.valid;
    s.itemsUsedUp = usedUp(a);
    // Three cases: valid allowances are the only offer; no rows at all offers every service good;
    // rows that are all spent or out of date leave offered empty with itemsUsedUp set.
    if (!a.valid.isEmpty()) {
        for (const CountItem& i : a.valid)
            s.offered.append({i.xmno, i.spname});
    } else if (!s.itemsUsedUp) {
        s.offered = serviceGoods(db);
    }
    return R::success(s);
}

Result<CountCheckoutDone> countCheckout(const QSqlDatabase& db, const CountCheckoutInput& in, const Session& session)
{
    using R = Result<CountCheckoutDone>;
    // These two checks need no database, so they run before the transaction opens.
    if (in.count <= 0)
        return R::failure(QStringLiteral("消费次数录入不正确"), QStringLiteral("count"));
    if (in.xmno.isEmpty())
        return R::failure(QStringLiteral("消费项目必须选择"), QStringLiteral("xmno"));
    const QDate today = session.now.date();
    try {
        db::Transaction transaction(db);
        // The member is read again inside the transaction, so the checks below see the rows the
        // writes will change.
        const Result<MemberCount> found = findCountMember(db, in.card, in.memberno, today);
        if (!found)
            return R::failure(found);
        const MemberCount& m = found.value;
        const bool limited = limitedTotal(m);
        if (limited && m.curcs - in.count < 0)
            return R::failure(QStringLiteral("剩余总次数不足够用来消费"), QStringLiteral("count"));
        Staff staff;
        // An empty ygid leaves staff blank; a given one must exist. Whether blank staff is
        // accepted is the xfsuseyg setting's call just below.
        if (!in.ygid.isEmpty()) {
            QSqlQuery q = exec(db, QStringLiteral("select ygid, ygname, dep_id from gsyg where ygid = ?"), {in.ygid});
            if (!q.next())
                return R::failure(QStringLiteral("找不到员工") + in.ygid, QStringLiteral("ygid"));
            staff = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        }
        if (settings.xfsuseyg && staff.ygid.isEmpty())
            return R::failure(QStringLiteral("必须选择服务员"), QStringLiteral("ygid"));
        if (settings.xfbxxzclass && in.fwclass.isEmpty())
            return R::failure(QStringLiteral("必须选择服务类型"), QStringLiteral("fwclass"));

        // The item: one of the member's allowances, or any service when the member has none.
        const Allowances a = allowances(db, m.memberno, today);
        if (usedUp(a))
            return R::failure(QStringLiteral("该卡的分项次数已经用完或已过期，不能消费"), QStringLiteral("xmno"));
        std::optional<CountItem> item;
        // Only the first matching allowance is taken: with two rows for the same item, the one
        // with the oldest bdate is spent.
        for (const CountItem& i : a.valid)
            if (!item && i.xmno == in.xmno)
                item = i;
        QString spname;
        if (!a.valid.isEmpty()) {
            if (!item)
                return R::failure(QStringLiteral("该卡不能用来消费该商品"), QStringLiteral("xmno"));
            spname = item->spname;
        } else {
            // Without allowance rows the code must name existing goods that isServiceGoods
            // accepts.
            const std::optional<Goods> g = findGoods(db, in.xmno);
            if (!g || !isServiceGoods(db, in.xmno))
                return R::failure(QStringLiteral("该卡不能用来消费该商品"), QStringLiteral("xmno"));
            spname = g->spname;
        }
        // Only an item with granted uses (cscs above 0) is checked; cscs 0 never runs out.
        if (item && item->cscs > 0 && item->xfcs - in.count < 0)
            return R::failure(QStringLiteral("该商品的分项次数不足，不能消费"), QStringLiteral("count"));

        // ---- the writes; each count moves in one statement and is checked again after it, so
        // two workstations cannot both spend the last use ----
        const QString table = QStringLiteral("membercurlist");
        int curcs = 0;
        int before = m.curcs;
        if (limited) {
            // addTo returns the new total, from which the old one is rebuilt. Example: curcs 3 and
            // count 2 give 1 and before 3; if another workstation took 2 first, this returns -1
            // and the refusal returns with the transaction uncommitted.
            curcs = int(db::addTo(db, table, QStringLiteral("curcs"), -in.count, QStringLiteral("pid"), m.pid));
            before = curcs + in.count;
            if (curcs < 0)
                return R::failure(QStringLiteral("剩余总次数不足够用来消费"), QStringLiteral("count"));
        } else {
            // With no total limit the stored curcs is read as the voucher's before value and the
            // column is then set to 0; curcs stays 0 and is what voucher, result and receipt
            // report as left.
            before = scalar(db, QStringLiteral("select curcs from membercurlist where pid = ?"), {m.pid}).toInt();
            exec(db, QStringLiteral("update membercurlist set curcs = 0 where pid = ?"), {m.pid});
        }
        std::optional<int> itemLeft;
        // Only items with a limit have a counter to move; otherwise itemLeft stays empty.
        if (item && item->cscs > 0) {
            itemLeft = int(db::addTo(db, QStringLiteral("memberfj"), QStringLiteral("xfcs"), -in.count,
                                     QStringLiteral("pid"), item->pid));
            if (*itemLeft < 0)
                return R::failure(QStringLiteral("该商品的分项次数不足，不能消费"), QStringLiteral("count"));
        }
        // The voucher number is drawn from the xfd counter for today only after every check and
        // decrement passed.
        const QString xfdh = createdh(db, QStringLiteral("xfd"), today);
        // sjkye keeps the uses before, curye those after, so the books can follow the total.
        exec(db,
             QStringLiteral("insert into memberxx(xfdh, memberid, memberno, membername, sjkye, curye, xfje, zmfs, jlbz, "
                            "skdate, actor, bcdate, bcactor, issk, iszf, ygid, ygname, dep_id, fdh, scip, issc) "
                            "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {xfdh, m.pid, m.memberno, m.membername, before, curcs, in.count, QStringLiteral("计次消费"), spname,
              session.now, session.operatorName, session.now, session.operatorName, true, false, staff.ygid,
              staff.ygname, staff.depId, session.branch, session.address, false});
        // The line's quantity is fixed at 1; the number of uses is carried by the voucher's xfje.
        exec(db,
             QStringLiteral("insert into xfsp(xfno, memberid, memberno, spno, spname, spnum, istjsp, jsdate, lrdate, actor, "
                            "jsr, ygid, ygname, dep_id, fwclass, isfwxsp, fdh, scip, issc) "
                            "values(?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {xfdh, m.pid, m.memberno, in.xmno, spname, false, session.now, session.now, session.operatorName,
              session.operatorName, staff.ygid, staff.ygname, staff.depId, in.fwclass, false, session.branch,
              session.address, false});
        // Every refusal above returns before this point, with the transaction still uncommitted.
        transaction.commit();

        CountCheckoutDone done;
        done.xfdh = xfdh;
        done.curcs = curcs;
        done.itemLeft = itemLeft;
        done.memberno = m.memberno;
        done.membername = m.membername;
        done.cardname = m.cardname;
        done.spname = spname;
        done.count = in.count;
        return R::success(done, QStringLiteral("消费完成"));
    } catch (const db::DbError& e) {
        return R::failure(e.saveMessage());
    }
}

// An empty text finds nobody; without this check all_of would count it as digits. Only digits
// match ygid, anything else matches pym, and among several matches the lowest pid wins.
std::optional<ServingStaff> findServingStaff(const QSqlDatabase& db, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    QSqlQuery q = exec(db, digits ? QStringLiteral("select ygid, ygname, dep_id from gsyg where ygid = ? order by pid")
                                  : QStringLiteral("select ygid, ygname, dep_id from gsyg where pym = ? order by pid"),
                       {text});
    if (!q.next())
        return std::nullopt;
    return ServingStaff{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// The uses left are curcs after the event, which is 0 for a card without a total limit.
QStringList countReceiptBody(const CountCheckoutDone& d, const Session& session)
{
    return {QStringLiteral("会员编号:") + d.memberno,
            QStringLiteral("会员姓名") + d.membername,
            QStringLiteral("类别:计次消费"),
            QStringLiteral("卡类型:") + d.cardname,
            QStringLiteral("消费次数:") + QString::number(d.count),
            QStringLiteral("消费项目:") + d.spname,
            QStringLiteral("剩余次数:") + QString::number(d.curcs),
            QStringLiteral("操作员:") + session.operatorName,
            QStringLiteral("时间:") + session.now.toString(QStringLiteral("yyyy-MM-dd hh:mm"))};
}

}  // namespace mc::sales
