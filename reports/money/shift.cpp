/*
 * Totals an operator's shift from actormoney ledger rows and memberxx consumption entries, and
 * writes the figures into the shift's actorjs row. totalShift and settleShift both open a shift
 * when none is open and fill ShiftTotals through addLedger and addConsumption. Each stores the
 * totals with storeTotals and reads the row back with shiftOf, inside one db::Transaction that is
 * committed only on success. totalShift takes the rows still unsettled and leaves the shift open;
 * settleShift claims the row, stamps the unsettled rows with the shift's pid and totals by that
 * pid.
 */
#include "shift.h"

#include "counters.h"
#include "database.h"
#include "services.h"
#include "transaction.h"

#include <QVariantList>

namespace mc::shifts {

namespace {

using db::exec;
using db::scalar;

// Compared with actormoney.zhname for the cash split; fromCard is compared with memberxx.jkfs for
// card payments.
const QString cash = QStringLiteral("现金");
const QString fromCard = QStringLiteral("卡内扣除");

Money money(const QVariant& v)
{
    return Money::fromDouble(v.toDouble());
}

// Received and paid out of the ledger rows the condition picks, by account.
void addLedger(const QSqlDatabase& db, const QString& condition, const QVariantList& values, ShiftTotals& t)
{
    QSqlQuery q = exec(db, QStringLiteral("select zhname, skje, zcje from actormoney where ") + condition, values);
    while (q.next()) {
        const Money sk = money(q.value(1)), zc = money(q.value(2));
        t.zsr += sk;
        t.zzc += zc;
        // Every account other than 现金 falls under the other columns.
        if (q.value(0).toString() == cash) {
            t.xjsr += sk;
            t.xjzc += zc;
        } else {
            t.otsr += sk;
            t.otzc += zc;
        }
    }
    // The net figures are worked out from the running sums, so they stay consistent even when the
    // totals already held amounts.
    t.hjsr = t.zsr - t.zzc;
    t.hjxjsr = t.xjsr - t.xjzc;
    t.hjotsr = t.otsr - t.otzc;
}

// Bind: false, true, from, to.
QString consumptionCondition(const QString& table = {})
{
    // `table` is a prefix such as "x." placed before every column. Both ends of the period are
    // included, unlike the day ranges that stop before the next midnight.
    return QStringLiteral("%1iszf = ? and %1issk = ? and %1zmfs in ('消费', '计次消费') and %1skdate >= ? and %1skdate <= ?")
        .arg(table);
}

void addConsumption(const QSqlDatabase& db, const QDateTime& from, const QDateTime& to, ShiftTotals& t)
{
    QSqlQuery q = exec(db, QStringLiteral("select zmfs, jkfs, xfje from memberxx where ") + consumptionCondition(),
                       {false, true, from, to});
    while (q.next()) {
        // For 计次消费 the xfje column is taken as a number of uses, not money, and adds only to xfjc:
        // two entries of 1 give 2.
        if (q.value(0).toString() == QStringLiteral("计次消费")) {
            t.xfjc += q.value(2).toDouble();
            continue;
        }
        // Money of 消费 adds to the total, and to knxf when paid 卡内扣除; any other payment, 现金
        // included, goes to zkxf.
        const Money xf = money(q.value(2));
        t.xfzje += xf;
        (q.value(1).toString() == fromCard ? t.knxf : t.zkxf) += xf;
    }
}

// The open shift's pid, opened now for the operator when there is none. The last open row is
// taken, as there is never more than one.
qint64 openShift(const QSqlDatabase& db, const Session& s)
{
    db::openShiftIfNone(db, s.operatorCode, s.operatorName, s.now);
    return scalar(db, QStringLiteral("select max(pid) from actorjs where isjs = ?"), {false}).toLongLong();
}

void storeTotals(const QSqlDatabase& db, const Session& s, qint64 pid, const ShiftTotals& t, bool settle)
{
    // Money is bound as double; xfjc already is one.
    const auto d = [](Money m) { return m.toDouble(); };
    // The session's operator and time replace the row's actorid, actorname and jsdate on every
    // store, for a 查询 as well as for a settlement; `settle` becomes isjs.
    exec(db,
         QStringLiteral("update actorjs set actorid = ?, actorname = ?, jsdate = ?, isjs = ?, zsr = ?, xjsr = ?, "
                        "otsr = ?, zzc = ?, xjzc = ?, otzc = ?, hjsr = ?, hjxjsr = ?, hjotsr = ?, xfzje = ?, "
                        "knxf = ?, zkxf = ?, xfjc = ? where pid = ?"),
         {s.operatorCode, s.operatorName, s.now, settle, d(t.zsr), d(t.xjsr), d(t.otsr), d(t.zzc), d(t.xjzc),
          d(t.otzc), d(t.hjsr), d(t.hjxjsr), d(t.hjotsr), d(t.xfzje), d(t.knxf), d(t.zkxf), t.xfjc, pid});
}

// The identity and times come from the stored row and the totals from memory; if the row is not
// found, only pid and totals are set.
Shift shiftOf(const QSqlDatabase& db, qint64 pid, const ShiftTotals& totals)
{
    QSqlQuery q = exec(db, QStringLiteral("select actorid, actorname, loadtime, jsdate, isjs from actorjs where pid = ?"),
                       {pid});
    Shift s;
    s.pid = pid;
    s.totals = totals;
    if (q.next()) {
        s.actorid = q.value(0).toString();
        s.actorname = q.value(1).toString();
        s.loadtime = db::toDateTime(q.value(2));
        s.jsdate = db::toDateTime(q.value(3));
        s.isjs = q.value(4).toBool();
    }
    return s;
}

}  // namespace

std::optional<QDateTime> openShiftStart(const QSqlDatabase& db)
{
    // The newest open row by pid; an invalid value is taken as no open shift.
    const QVariant v = scalar(db, QStringLiteral("select loadtime from actorjs where isjs = ? order by pid desc"), {false});
    if (!v.isValid())
        return std::nullopt;
    return db::toDateTime(v);
}

QSqlQuery consumptionRows(const QSqlDatabase& db, const QDateTime& from, const QDateTime& to)
{
    // Uses the same condition and bounds as addConsumption, so the grid lists exactly what the
    // totals counted. The member is joined by memberxx.memberid against membercurlist.pid.
    return db::browse(db,
                      QStringLiteral("select x.*, m.membername from memberxx x "
                                     "left join membercurlist m on m.pid = x.memberid where ") +
                          consumptionCondition(QStringLiteral("x.")) +
                          QStringLiteral(" order by x.skdate, x.pid"),
                      {false, true, from, to});
}

QSqlQuery unsettledLedgerRows(const QSqlDatabase& db)
{
    return db::browse(db,
                      QStringLiteral("select a.*, m.membername from actormoney a "
                                     "left join membercurlist m on m.memberno = a.memberno "
                                     "where a.isjz = ? order by a.pdate, a.pid"),
                      {false});
}

QSqlQuery settledLedgerRows(const QSqlDatabase& db, qint64 shiftPid)
{
    return db::browse(db,
                      QStringLiteral("select a.*, m.membername from actormoney a "
                                     "left join membercurlist m on m.memberno = a.memberno "
                                     "where a.jsid = ? order by a.pdate, a.pid"),
                      {shiftPid});
}

QSqlQuery shiftRow(const QSqlDatabase& db, qint64 pid)
{
    return db::browse(db, QStringLiteral("select * from actorjs where pid = ?"), {pid});
}

// The ledger part takes every unsettled row whatever its date, while the consumption part covers
// only loadtime to now. The shift stays open, and a database error is returned as its saveMessage.
Result<Shift> totalShift(const QSqlDatabase& db, const Session& session)
{
    using R = Result<Shift>;
    try {
        db::Transaction t(db);
        const qint64 pid = openShift(db, session);
        const QDateTime start = db::toDateTime(scalar(db, QStringLiteral("select loadtime from actorjs where pid = ?"), {pid}));
        ShiftTotals totals;
        addLedger(db, QStringLiteral("isjz = ?"), {false}, totals);
        addConsumption(db, start, session.now, totals);
        storeTotals(db, session, pid, totals, false);
        Shift shift = shiftOf(db, pid, totals);
        t.commit();
        return R::success(shift, QStringLiteral("统计完成"));
    } catch (const db::DbError& e) {
        return R::failure(e.saveMessage());
    }
}

Result<Shift> settleShift(const QSqlDatabase& db, const Session& session)
{
    using R = Result<Shift>;
    try {
        db::Transaction t(db);
        const qint64 pid = openShift(db, session);
        // Claiming the shift row first makes a second workstation settling at the same moment
        // wait, and then find the shift closed.
        if (exec(db, QStringLiteral("update actorjs set actorid = ? where pid = ? and isjs = ?"),
                 {session.operatorCode, pid, false})
                .numRowsAffected() != 1)
            return R::failure(QStringLiteral("该班次已由其他工作站结算"));
        const QDateTime start = db::toDateTime(scalar(db, QStringLiteral("select loadtime from actorjs where pid = ?"), {pid}));
        // Every unsettled row is stamped with this shift's pid in one statement. The totals then
        // select by jsid, so a row written after this update is left unsettled for the next shift
        // instead of being counted.
        const int marked = exec(db,
                                QStringLiteral("update actormoney set isjz = ?, jzdate = ?, jzactor = ?, jsid = ? "
                                               "where isjz = ?"),
                                {true, session.now, session.operatorName, pid, false})
                               .numRowsAffected();
        ShiftTotals totals;
        addLedger(db, QStringLiteral("jsid = ?"), {pid}, totals);
        addConsumption(db, start, session.now, totals);
        storeTotals(db, session, pid, totals, true);
        // The operation log entry is written in the same transaction as the settlement.
        czgc(db, session, QStringLiteral("交接班结算"));
        Shift shift = shiftOf(db, pid, totals);
        shift.rowsSettled = marked;
        t.commit();
        return R::success(shift, QStringLiteral("交接班完成"));
    } catch (const db::DbError& e) {
        return R::failure(QStringLiteral("出现错误，无法结算\n") + e.message());
    }
}

QList<std::pair<QString, QString>> staffList(const QSqlDatabase& db)
{
    QList<std::pair<QString, QString>> out;
    QSqlQuery q = exec(db, QStringLiteral("select ygid, ygname from gsyg order by ygid"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// jsdate runs from midnight of `from` to the midnight after `to`. Because storeTotals also writes
// jsdate on a 查询, an open shift that has been totaled is listed as well.
QSqlQuery shiftList(const QSqlDatabase& db, const ShiftFilter& f)
{
    QString sql = QStringLiteral("select * from actorjs where jsdate >= ? and jsdate < ?");
    QVariantList values{QDateTime(f.from, QTime(0, 0)), QDateTime(f.to.addDays(1), QTime(0, 0))};
    if (!f.actorId.isEmpty()) {
        sql += QStringLiteral(" and actorid = ?");
        values << f.actorId;
    }
    return db::browse(db, sql + QStringLiteral(" order by jsdate, pid"), values);
}

}  // namespace mc::shifts
