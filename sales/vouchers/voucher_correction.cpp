/*
 * Checks and writes corrections to a saved consumption voucher: its staff, and the staff, service
 * type and commission of its lines. correctVoucher refuses an empty voucher number and any
 * negative commission before any query runs. It then opens one transaction, finds the paid voucher
 * row and refuses a voided one. Next it writes the voucher staff and hands each line to
 * correctLine, logs the change with czgc and commits. staffOf turns a staff id into the id, name
 * and department that setStaff copies onto the row, so all three are stored together.
 */
#include "voucher_correction.h"

#include "database.h"
#include "services.h"
#include "transaction.h"

namespace mc::sales {

using db::exec;
using db::scalar;

namespace {

struct Staff {
    QString ygid;
    QString ygname;
    QString depId;
};

// A missing ygid fails with the field name "ygid", and both callers pass that failure on
// unchanged.
Result<Staff> staffOf(const QSqlDatabase& db, const QString& ygid)
{
    QSqlQuery q = exec(db, QStringLiteral("select ygid, ygname, dep_id from gsyg where ygid = ?"), {ygid});
    if (!q.next())
        return Result<Staff>::failure(QStringLiteral("找不到员工") + ygid, QStringLiteral("ygid"));
    return Result<Staff>::success({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
}

// Writes the staff of a voucher or a line.
void setStaff(const QSqlDatabase& db, const QString& table, int pid, const Staff& staff)
{
    // The table is spliced into the text because placeholders cannot bind identifiers; the only
    // callers pass the literals "xfsp" and "memberxx".
    exec(db, QStringLiteral("update %1 set ygid = ?, ygname = ?, dep_id = ? where pid = ?").arg(table),
         {staff.ygid, staff.ygname, staff.depId, pid});
}

Done correctLine(const QSqlDatabase& db, const QString& xfdh, const LineCorrection& l)
{
    // The line must carry this voucher's number, so a pid belonging to another voucher is refused.
    // Lines earlier in the list have already been written when a later one fails here.
    if (!scalar(db, QStringLiteral("select pid from xfsp where pid = ? and xfno = ?"), {l.pid, xfdh}).isValid())
        return Done::failure(QStringLiteral("单据") + xfdh + QStringLiteral("中没有这一行商品"));
    if (l.ygid) {
        const Result<Staff> staff = staffOf(db, *l.ygid);
        if (!staff)
            return Done::failure(staff);
        setStaff(db, QStringLiteral("xfsp"), l.pid, staff.value);
    }
    if (l.fwclass) {
        // The service type must exist in xfclass; otherwise the failure names the field "fwclass".
        if (!scalar(db, QStringLiteral("select pid from xfclass where xfclass = ?"), {*l.fwclass}).isValid())
            return Done::failure(QStringLiteral("找不到服务类型") + *l.fwclass, QStringLiteral("fwclass"));
        exec(db, QStringLiteral("update xfsp set fwclass = ? where pid = ?"), {*l.fwclass, l.pid});
    }
    if (l.ygtc)
        exec(db, QStringLiteral("update xfsp set ygtc = ? where pid = ?"), {l.ygtc->toDouble(), l.pid});
    return Done::success();
}

}  // namespace

Done correctVoucher(const QSqlDatabase& db, const VoucherCorrection& c, const Session& session)
{
    if (c.xfdh.isEmpty())
        return Done::failure(QStringLiteral("请先选择单据"));
    // Commissions are checked before the transaction opens; for example, a ygtc of -0.01 on any
    // line refuses the whole correction.
    for (const LineCorrection& l : c.lines)
        if (l.ygtc && *l.ygtc < Money())
            return Done::failure(QStringLiteral("员工提成不能小于0"), QStringLiteral("ygtc"));
    try {
        db::Transaction transaction(db);
        // Only paid consumption or count-card vouchers qualify. When several rows share the xfdh,
        // the one with the lowest pid is the one checked and given the staff.
        QSqlQuery v = exec(db,
                           QStringLiteral("select pid, iszf from memberxx where xfdh = ? and issk = true "
                                          "and zmfs in ('消费', '计次消费') order by pid"),
                           {c.xfdh});
        if (!v.next())
            return Done::failure(QStringLiteral("找不到消费单据") + c.xfdh);
        // A voided voucher counts for no one's commission any more.
        if (v.value(1).toBool())
            return Done::failure(QStringLiteral("该单据已经作废，无法修改"));
        if (c.ygid) {
            const Result<Staff> staff = staffOf(db, *c.ygid);
            if (!staff)
                return Done::failure(staff);
            setStaff(db, QStringLiteral("memberxx"), v.value(0).toInt(), staff.value);
        }
        for (const LineCorrection& l : c.lines)
            if (const Done corrected = correctLine(db, c.xfdh, l); !corrected)
                return corrected;
        // The log entry is written inside the same transaction, just before the commit.
        czgc(db, session, QStringLiteral("消费单据修改") + c.xfdh);
        transaction.commit();
        return Done::success();
    } catch (const db::DbError& e) {
        // Database errors become a failed Done carrying the error's save message.
        return Done::failure(e.saveMessage());
    }
}

}  // namespace mc::sales
