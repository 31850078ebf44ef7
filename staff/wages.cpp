/*
 * The monthly wage run over gzjsjg rows and their gzjsmon status. calculateWages rebuilds a
 * month's rows from base wage, carried amount, attendance and commission, and can be repeated
 * until the month is confirmed. adjustWage puts another bonus and deduction on one row.
 * confirmWages locks the month and carries each row's rounding remainder into the staff member's
 * ljlsgz. The amount paid is always rounded to whole yuan by wholeYuan, and the difference is kept
 * as zxcls.
 */
#include "wages.h"

#include "commission.h"
#include "counters.h"
#include "database.h"
#include "save_guard.h"
#include "services.h"
#include "staff_members.h"
#include "transaction.h"

using mc::db::exec;

namespace mc::staff {

namespace {

// The multiplication is done in double and the result converted back to Money.
Money times(double count, Money rate)
{
    return Money::fromDouble(count * rate.toDouble());
}

QVariant optionalMoney(const std::optional<Money>& m)
{
    // A null double, so a row without commission stores NULL in tcgz.
    return m ? QVariant(m->toDouble()) : QVariant(QMetaType::fromType<double>());
}

WageRow rowOf(const QSqlQuery& q)
{
    const auto m = [&q](const char* column) { return Money::fromDouble(q.value(QString::fromLatin1(column)).toDouble()); };
    WageRow r;
    r.ygid = q.value(QStringLiteral("ygid")).toString();
    r.ygname = q.value(QStringLiteral("ygname")).toString();
    r.scls = q.value(QStringLiteral("scls")).toInt();
    r.jbgz = m("jbgz");
    // A NULL tcgz stays nullopt, keeping "no commission" apart from a commission of zero.
    if (!q.value(QStringLiteral("tcgz")).isNull())
        r.tcgz = m("tcgz");
    r.kqgz = m("kqgz");
    r.hjgz = m("hjgz");
    r.otjl = m("otjl");
    r.otkk = m("otkk");
    r.zxcls = m("zxcls");
    r.sfgz = m("sfgz");
    return r;
}

// rowOf reads these columns by name, while adjustWage reads pid as column 0.
const QString selectRows = QStringLiteral(
    "select pid, syear, smon, ygid, ygname, scls, jbgz, tcgz, kqgz, hjgz, otjl, otkk, zxcls, sfgz from gzjsjg "
    "where syear = ? and smon = ?");

}  // namespace

Money wholeYuan(Money amount)
{
    constexpr qint64 unit = Money::unitsPerYuan;
    const qint64 u = amount.units();
    // Floor division, so -2.30 yuan gives -3 with 0.70 left over, whereas truncation would give
    // -2.
    qint64 whole = u >= 0 ? u / unit : -((-u + unit - 1) / unit);  // rounded down
    const qint64 rest = u - whole * unit;
    // Exact halves go to the even yuan: 2.50 gives 2, 3.50 gives 4, and -2.50 (whole -3, rest
    // 0.50) gives -2.
    if (rest > unit / 2 || (rest == unit / 2 && whole % 2 != 0))
        ++whole;
    return Money::fromUnits(whole * unit);
}

Money attendancePay(const AttendanceCounts& c, const AttendanceRates& r)
{
    Money pay = times(c.cqts, r.cqt) - times(c.kgt, r.kgt) - times(c.qjt, r.qjt) - times(c.cdcs, r.cdcs) -
                times(c.ztcs, r.ztcs);
    // The full-attendance bonus needs zero absences, leave days, late arrivals and early
    // departures. Days attended do not matter.
    if (c.kgt == 0 && c.qjt == 0 && c.cdcs == 0 && c.ztcs == 0)
        pay += r.qqjl;
    return pay;
}

Result<QList<WageRow>> calculateWages(const QSqlDatabase& db, const WageMonth& month, const Session& session)
{
    using R = Result<QList<WageRow>>;
    return guardedSave([&] {
        db::Transaction tx(db);
        const auto settings = wageSettings(db);
        if (!settings)
            return R::failure(noWageSettings);
        // A confirmed month is refused before any row is deleted.
        if (monthState(db, month).isqr)
            return R::failure(QStringLiteral("该月份的计算结果已经被确认，无法重新计算!"));
        const Commissions commissions(db, *settings, wagePeriod(month, settings->gzqsr));
        // With no rates row, kqgz is left at its default for every staff member.
        const auto rates = attendanceRates(db);
        QHash<QString, AttendanceCounts> attendance;
        QSqlQuery kq = exec(db, QStringLiteral("select ygid, cqts, kgt, qjt, cdcs, ztcs from kqjg where syear = ? and smon = ?"),
                            {month.syear(), month.smon()});
        while (kq.next())
            attendance.insert(kq.value(0).toString(), {kq.value(1).toDouble(), kq.value(2).toDouble(), kq.value(3).toDouble(),
                                                        kq.value(4).toDouble(), kq.value(5).toDouble()});

        // Deleting the month's rows first lets a recalculation replace the earlier rows instead of
        // duplicating them.
        exec(db, QStringLiteral("delete from gzjsjg where syear = ? and smon = ?"), {month.syear(), month.smon()});
        // Read in full first: PostgreSQL streams a result, and the commission queries below
        // would cut it short.
        struct Member {
            WageRow row;
            CommissionStaff staff;
            double ljlsgz = 0;
        };
        QList<Member> members;
        QSqlQuery staff = exec(db, QStringLiteral("select ygid, ygname, dep_id, yglb, ygjbgz, ljlsgz from gsyg where ygid <> ? "
                                                  "order by pid"),
                               {adminCode});
        while (staff.next()) {
            Member m;
            m.row.ygid = staff.value(0).toString();
            m.row.ygname = staff.value(1).toString();
            m.row.jbgz = Money::fromDouble(staff.value(4).toDouble());
            m.staff = {m.row.ygid, staff.value(2).toString(), staff.value(3).toString()};
            m.ljlsgz = staff.value(5).toDouble();
            members << m;
        }
        QList<WageRow> rows;
        for (const Member& m : members) {
            WageRow r = m.row;
            // The carried amount, rounded by wholeYuan, is paid in this month: a ljlsgz of 1.50
            // gives scls 2.
            r.scls = int(wholeYuan(Money::fromDouble(m.ljlsgz)).units() / Money::unitsPerYuan);
            if (rates && attendance.contains(r.ygid))
                r.kqgz = attendancePay(attendance[r.ygid], *rates);
            r.tcgz = commissions.of(m.staff);
            // A missing commission counts as zero. With scls 1, jbgz 2000.00, tcgz 150.40 and kqgz
            // 30.25, hjgz is 2181.65, sfgz 2182 and zxcls -0.35.
            r.hjgz = Money::fromUnits(qint64(r.scls) * Money::unitsPerYuan) + r.jbgz + r.tcgz.value_or(Money()) + r.kqgz;
            r.sfgz = wholeYuan(r.hjgz);
            r.zxcls = r.hjgz - r.sfgz;
            // otjl and otkk always start at 0, so a recalculation drops earlier adjustments.
            exec(db, QStringLiteral("insert into gzjsjg(syear, smon, ygid, ygname, scls, jbgz, tcgz, kqgz, hjgz, otjl, otkk, "
                                    "zxcls, sfgz) values(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"),
                 {month.syear(), month.smon(), r.ygid, r.ygname, r.scls, r.jbgz.toDouble(), optionalMoney(r.tcgz),
                  r.kqgz.toDouble(), r.hjgz.toDouble(), r.zxcls.toDouble(), r.sfgz.toDouble()});
            rows << r;
        }
        // An existing status row, for example one made by an attendance import, keeps its kqdr
        // flag. A new row starts with kqdr false.
        if (monthState(db, month).exists)
            exec(db, QStringLiteral("update gzjsmon set isjs = ?, isqr = ?, jsdate = ?, jsr = ? where syear = ? and smon = ?"),
                 {true, false, session.now, session.operatorName, month.syear(), month.smon()});
        else
            exec(db, QStringLiteral("insert into gzjsmon(syear, smon, kqdr, isjs, isqr, jsdate, jsr) values(?, ?, ?, ?, ?, ?, ?)"),
                 {month.syear(), month.smon(), false, true, false, session.now, session.operatorName});
        czgc(db, session, QStringLiteral("计算%1年%2月工资").arg(month.year).arg(month.month));
        tx.commit();
        return R::success(rows, QStringLiteral("生成完成"));
    });
}

Result<WageRow> adjustWage(const QSqlDatabase& db, const WageMonth& month, const QString& ygid, Money otjl, Money otkk,
                           const Session& session)
{
    using R = Result<WageRow>;
    return guardedSave([&] {
        db::Transaction tx(db);
        if (monthState(db, month).isqr)
            return R::failure(QStringLiteral("该月份工资已经确认，无法修改"));
        QSqlQuery q = exec(db, selectRows + QStringLiteral(" and ygid = ?"), {month.syear(), month.smon(), ygid});
        if (!q.next())
            return R::failure(QStringLiteral("该月份没有该员工的工资"));
        WageRow r = rowOf(q);
        r.otjl = otjl;
        r.otkk = otkk;
        // hjgz is not changed, and a new call replaces the earlier adjustment rather than adding
        // to it.
        r.sfgz = wholeYuan(r.hjgz + otjl - otkk);
        r.zxcls = r.hjgz + otjl - otkk - r.sfgz;
        exec(db, QStringLiteral("update gzjsjg set otjl = ?, otkk = ?, sfgz = ?, zxcls = ? where pid = ?"),
             {otjl.toDouble(), otkk.toDouble(), r.sfgz.toDouble(), r.zxcls.toDouble(), q.value(0)});
        czgc(db, session,
             QStringLiteral("修改%1年%2月工资[%3]其他奖励%4其他扣款%5").arg(month.year).arg(month.month).arg(ygid, otjl.text(), otkk.text()));
        tx.commit();
        return R::success(r);
    });
}

Done confirmWages(const QSqlDatabase& db, const WageMonth& month, const Session& session)
{
    return guardedSave([&] {
        db::Transaction tx(db);
        const MonthState state = monthState(db, month);
        // An attendance import alone makes a status row, but no wages to confirm.
        if (!state.isjs && !state.isqr)
            return Done::failure(QStringLiteral("该月份工资尚未计算，无法确认"));
        if (state.isqr)
            return Done::failure(QStringLiteral("该月份工资已经确认，无法确认"));
        exec(db, QStringLiteral("update gzjsmon set isqr = ?, qrdate = ?, qrr = ? where syear = ? and smon = ?"),
             {true, session.now, session.operatorName, month.syear(), month.smon()});
        // What was carried in (scls) is used up; what is left of this month (zxcls) is carried on.
        for (const WageRow& r : wageRows(db, month)) {
            // ljlsgz becomes ljlsgz - scls + zxcls: with scls 1 and zxcls -0.35, carry is -1.35.
            const Money carry = r.zxcls - Money::fromUnits(qint64(r.scls) * Money::unitsPerYuan);
            // Rows of staff members no longer in gsyg are skipped, so their remainder is not
            // carried.
            const bool exists = db::scalar(db, QStringLiteral("select count(*) from gsyg where ygid = ?"), {r.ygid}).toInt() > 0;
            if (exists && !carry.isZero())
                db::addTo(db, QStringLiteral("gsyg"), QStringLiteral("ljlsgz"), carry, QStringLiteral("ygid"), r.ygid);
        }
        czgc(db, session, QStringLiteral("确认%1年%2月工资").arg(month.year).arg(month.month));
        tx.commit();
        return Done::success({}, QStringLiteral("已确认"));
    });
}

QList<WageRow> wageRows(const QSqlDatabase& db, const WageMonth& month)
{
    QList<WageRow> rows;
    // Reads every row into a list. Ordering by pid gives insertion order, which is the staff pid
    // order of the calculation.
    QSqlQuery q = exec(db, selectRows + QStringLiteral(" order by pid"), {month.syear(), month.smon()});
    while (q.next())
        rows << rowOf(q);
    return rows;
}

QSqlQuery wageSheet(const QSqlDatabase& db, const WageMonth& month)
{
    // Returns the same rows as wageRows in the same order, but as a query from db::browse instead
    // of a list.
    return db::browse(db, selectRows + QStringLiteral(" order by pid"), {month.syear(), month.smon()});
}

}  // namespace mc::staff
