/*
 * Reads a member with its card class for the card operations, finds members by number or card,
 * reads the points rule and moves points. loadMember copies the joined row into OperatedMember by
 * column position. memberToOperate adds the missing and cancelled refusals. The ticket queries
 * fetch rows by pid, so a ticket shows the rows its own save wrote. movePoints changes the balance
 * and appends a memberjf row without opening a transaction of its own.
 */
#include "member_operations.h"

#include "card_classes.h"
#include "counters.h"
#include "database.h"
#include "utils/password.h"

#include <QSqlRecord>

#include <cmath>

namespace mc::members {

using db::exec;

namespace {

// Money is read through a double.
Money money(const QSqlQuery& q, int column)
{
    return Money::fromDouble(q.value(column).toDouble());
}

}  // namespace

// The value indices below follow the order of the select list; changing one means changing the
// other.
std::optional<OperatedMember> loadMember(const QSqlDatabase& db, int pid)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("select m.pid, m.memberno, m.truecard, m.membername, m.cardno, m.cardstatus, "
                                      "m.memberpwd, m.curmoney, m.curcs, m.xfjf, m.xfze, m.syyhje, m.khyj, m.khdate, "
                                      "m.dqdate, m.lastnfdate, m.usemonth, m.useday, c.cardname, c.classname, c.czqs, "
                                      "c.yxxgscje, c.hkje from membercurlist m "
                                      "left join cardclass c on c.cardno = m.cardno where m.pid = ?"),
                       {pid});
    if (!q.next())
        return std::nullopt;
    OperatedMember m;
    m.pid = q.value(0).toInt();
    m.memberno = q.value(1).toString();
    m.truecard = q.value(2).toString();
    m.membername = q.value(3).toString();
    m.cardno = q.value(4).toString();
    m.cardstatus = q.value(5).toString();
    m.memberpwd = q.value(6).toString();
    m.curmoney = money(q, 7);
    m.curcs = q.value(8).toInt();
    // Points are read as a number and rounded to the nearest whole, with halves going away from
    // zero.
    m.xfjf = static_cast<int>(std::lround(q.value(9).toDouble()));
    m.xfze = money(q, 10);
    m.syyhje = money(q, 11);
    m.khyj = money(q, 12);
    m.khdate = db::toDateTime(q.value(13));
    m.dqdate = db::toDateTime(q.value(14));
    m.lastnfdate = db::toDateTime(q.value(15));
    m.usemonth = q.value(16).toInt();
    m.useday = q.value(17).toInt();
    m.cardname = q.value(18).toString();
    m.classname = q.value(19).toString();
    // A member with no matching class row gets nulls from the left join. czqs then falls back to
    // 1, and the class names read as empty.
    m.czqs = q.value(20).isNull() ? 1 : q.value(20).toDouble();
    m.yxxgscje = q.value(21).toBool();
    m.hkje = money(q, 22);
    return m;
}

// Column names come from the query record, so custom columns appear without being listed; the join
// adds the class columns.
QVariantMap memberRow(const QSqlDatabase& db, int pid)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("select m.*, c.cardname, c.classname, c.czqs, c.yxxgscje, c.hkje from membercurlist m "
                                      "left join cardclass c on c.cardno = m.cardno where m.pid = ?"),
                       {pid});
    QVariantMap row;
    if (q.next())
        for (int c = 0; c < q.record().count(); ++c)
            row.insert(q.record().fieldName(c), q.value(c));
    return row;
}

QSqlQuery memberTicketRow(const QSqlDatabase& db, int pid)
{
    return exec(db,
                QStringLiteral("select m.*, c.cardname, c.classname from membercurlist m "
                               "left join cardclass c on c.cardno = m.cardno where m.pid = ?"),
                {pid});
}

QSqlQuery journalTicketRow(const QSqlDatabase& db, int journalPid)
{
    return exec(db,
                QStringLiteral("select x.*, c.cardname, c.classname from memberxx x "
                               "left join membercurlist m on m.pid = x.memberid "
                               "left join cardclass c on c.cardno = m.cardno where x.pid = ?"),
                {journalPid});
}

QSqlQuery renewalTicketRow(const QSqlDatabase& db, int renewalPid)
{
    return exec(db, QStringLiteral("select * from memberxk where pid = ?"), {renewalPid});
}

// The table name is pasted into the query text, so it must be one of the program's table names.
// With no rows, max gives null, which toInt turns into 0.
int newestRowOf(const QSqlDatabase& db, const QString& table, int memberPid)
{
    // The table is the program's own name, never input.
    return db::scalar(db, QStringLiteral("select max(pid) from %1 where memberid = ?").arg(table), {memberPid}).toInt();
}

Result<int> findMemberPid(const QSqlDatabase& db, const QString& memberno, const QString& card)
{
    // The member number wins when both are given; otherwise the card number is searched.
    const bool byNumber = !memberno.isEmpty();
    const QVariant pid = db::scalar(
        db, byNumber ? QStringLiteral("select pid from membercurlist where memberno = ?")
                     : QStringLiteral("select pid from membercurlist where truecard = ?"),
        {byNumber ? memberno : card});
    // An invalid result is taken to mean no matching row.
    if (!pid.isValid())
        return Result<int>::failure(QStringLiteral("无法找到该会员"));
    return Result<int>::success(pid.toInt());
}

Result<OperatedMember> memberToOperate(const QSqlDatabase& db, int pid)
{
    std::optional<OperatedMember> m = loadMember(db, pid);
    if (!m)
        return Result<OperatedMember>::failure(QStringLiteral("无法找到该会员"));
    if (m->cancelled())
        return Result<OperatedMember>::failure(cancelledRefusal);
    return Result<OperatedMember>::success(*m);
}

bool passwordMatches(const OperatedMember& m, const QString& typed)
{
    // A member with no stored password passes any typed text. Otherwise the encoded typed text
    // must equal the stored one.
    return m.memberpwd.isEmpty() || encodepwd(typed) == m.memberpwd;
}

bool accountExists(const QSqlDatabase& db, const QString& zhname)
{
    return db::scalar(db, QStringLiteral("select pid from gszh where zhname = ?"), {zhname}).isValid();
}

std::optional<PointsRule> loadPointsRule(const QSqlDatabase& db)
{
    // Only the first row by pid counts.
    QSqlQuery q = exec(db, QStringLiteral("select jfzt, jffs, mxfje, ksjfje, usenfjf, nfjf from xfjf order by pid"));
    if (!q.next())
        return std::nullopt;
    PointsRule r;
    r.jfzt = q.value(0).toBool();
    // Points are earned on deposit only when jffs holds exactly this text; any other text means
    // they are not.
    r.onDeposit = q.value(1).toString() == QStringLiteral("存款时积分");
    r.mxfje = money(q, 2);
    r.ksjfje = money(q, 3);
    r.usenfjf = q.value(4).toBool();
    r.nfjf = money(q, 5);
    return r;
}

// nearbyint rounds in the current rounding mode, which by default goes to the nearest even. 250
// over 100 gives 2, 350 over 100 gives 4, and 260 over 100 gives 3.
int pointsOf(Money amount, Money unit)
{
    // A zero or negative unit earns no points instead of dividing by zero.
    if (unit <= Money())
        return 0;
    // A ratio of whole units, so an exact half stays a half.
    return static_cast<int>(std::nearbyint(double(amount.units()) / double(unit.units())));
}

int movePoints(const QSqlDatabase& db, const Session& s, const OperatedMember& m, const QString& jffs, int hdjf,
               int kcjf)
{
    // The change is hdjf − kcjf: 10 gained and 3 spent adds 7. The total that db::addTo returns is
    // rounded, logged as curjf and returned.
    const int curjf = static_cast<int>(std::lround(db::addTo(db, QStringLiteral("membercurlist"), QStringLiteral("xfjf"),
                                                             double(hdjf - kcjf), QStringLiteral("pid"), m.pid)));
    exec(db,
         QStringLiteral("insert into memberjf(memberno, pdatetime, jffs, hdjf, kcjf, curjf, actor, fdh, scip, issc) "
                        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {m.memberno, s.now, jffs, hdjf, kcjf, curjf, s.operatorName, s.branch, s.address, false});
    return curjf;
}

}  // namespace mc::members
