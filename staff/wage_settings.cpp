/*
 * Reads and writes the first sysset and kqgz rows, meaning those with the smallest pid, and each
 * staff member's base wage in gsyg. Both saves run inside guardedSave. Input checks come before
 * the Transaction opens, and the operation log is written through czgc just before commit.
 */
#include "wage_settings.h"

#include "database.h"
#include "services.h"
#include "staff_members.h"
#include "save_guard.h"
#include "transaction.h"
#include "utils/textchecks.h"

using mc::db::exec;

namespace mc::staff {

std::optional<WageSettings> wageSettings(const QSqlDatabase& db)
{
    // Only the lowest-pid row is read, and any later rows are ignored.
    QSqlQuery q = exec(db, QStringLiteral("select gztcjsff, tcff, tcbl, gzqsr from sysset order by pid"));
    if (!q.next())
        return std::nullopt;
    return WageSettings{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toInt()};
}

std::optional<AttendanceRates> attendanceRates(const QSqlDatabase& db)
{
    QSqlQuery q = exec(db, QStringLiteral("select qqjl, cqt, kgt, qjt, cdcs, ztcs from kqgz order by pid"));
    if (!q.next())
        return std::nullopt;
    const auto m = [&q](int i) { return Money::fromDouble(q.value(i).toDouble()); };
    return AttendanceRates{m(0), m(1), m(2), m(3), m(4), m(5)};
}

Done saveWageSettings(const QSqlDatabase& db, const WageSettingsInput& in, const Session& session)
{
    return guardedSave([&] {
        const QString day = in.gzqsr.trimmed();
        if (day.isEmpty())
            return Done::failure(QStringLiteral("必须录入工资计算起始日"), QStringLiteral("gzqsr"));
        if (!isint(day))
            return Done::failure(QStringLiteral("工资计算起始日录入错误"), QStringLiteral("gzqsr"));
        // Limiting the day to 1–28 means it exists in every month, February included.
        if (day.toInt() < 1 || day.toInt() > 28)
            return Done::failure(QStringLiteral("工资计算起始日只能在1-28日之间"), QStringLiteral("gzqsr"));
        std::optional<double> tcbl;
        // tcbl is only written under the uniform rule. Under ByStaffType the stored percentage is
        // left as it was.
        if (in.tcff == Uniform) {
            const QString typed = in.tcbl.trimmed();
            if (in.gztcjsff == BySales || in.gztcjsff == ByMargin) {
                if (typed.isEmpty())
                    return Done::failure(QStringLiteral("提成比例不能为空，该项在选择按个人销售统一比例必须录入"), QStringLiteral("tcbl"));
                if (!isnumber(typed))
                    return Done::failure(QStringLiteral("提成比例不正确，该项在选择按个人销售统一比例必须录入"), QStringLiteral("tcbl"));
            }
            // Kept as the single-precision number the column always held.
            tcbl = isnumber(typed) ? double(float(typed.toDouble())) : 0.0;
        }
        // Every type's rule is checked before anything is written.
        for (const StaffType& t : in.types)
            if (!commissionRules().contains(t.tcdx))
                return Done::failure(QStringLiteral("提成方式不正确"), QStringLiteral("tcdx"));

        db::Transaction tx(db);
        // With no settings row, a default row is inserted first so the lowest-pid updates below
        // have a row to change.
        if (!wageSettings(db))
            exec(db, QStringLiteral("insert into sysset(gztcjsff, tcff, tcbl, gzqsr) values(0, 0, 0, 1)"));
        exec(db, QStringLiteral("update sysset set gztcjsff = ?, tcff = ?, gzqsr = ? where pid = (select min(pid) from sysset)"),
             {in.gztcjsff, in.tcff, day.toInt()});
        if (tcbl)
            exec(db, QStringLiteral("update sysset set tcbl = ? where pid = (select min(pid) from sysset)"), {*tcbl});
        const AttendanceRates& r = in.rates;
        const QVariantList rates{r.qqjl.toDouble(), r.cqt.toDouble(), r.kgt.toDouble(), r.qjt.toDouble(), r.cdcs.toDouble(),
                                 r.ztcs.toDouble()};
        // Updates the lowest-pid rates row or inserts one, so at most one new row is added per
        // save.
        if (attendanceRates(db))
            exec(db, QStringLiteral("update kqgz set qqjl = ?, cqt = ?, kgt = ?, qjt = ?, cdcs = ?, ztcs = ? "
                                    "where pid = (select min(pid) from kqgz)"),
                 rates);
        else
            exec(db, QStringLiteral("insert into kqgz(qqjl, cqt, kgt, qjt, cdcs, ztcs) values(?, ?, ?, ?, ?, ?)"), rates);
        // Updates by pid, and a pid with no row changes nothing without any error.
        for (const StaffType& t : in.types)
            exec(db, QStringLiteral("update ygclass set tcdx = ?, xstc = ? where pid = ?"), {t.tcdx, t.xstc, t.pid});
        czgc(db, session, QStringLiteral("修改工资计算设置"));
        tx.commit();
        return Done::success({}, QStringLiteral("保存完成"));
    });
}

QSqlQuery baseWageList(const QSqlDatabase& db, const BaseWageFilter& f)
{
    QString sql = QStringLiteral("select g.ygid, g.ygname, d.dep_name, g.dep_id, g.yglb, g.sex, g.ygjbgz from gsyg g "
                                 "left join zl_dep d on d.dep_id = g.dep_id where g.ygid <> ?");
    // The administrator's row is always left out of the list.
    QVariantList params{adminCode};
    if (!f.dep_id.isEmpty()) {
        sql += QStringLiteral(" and g.dep_id = ?");
        params << f.dep_id;
    }
    if (!f.ygid.isEmpty()) {
        sql += QStringLiteral(" and g.ygid = ?");
        params << f.ygid;
    }
    if (!f.namePrefix.isEmpty()) {
        // Compares the first prefix-length characters of the name. QString::size counts UTF-16
        // units, which matches the character count for names written in BMP characters.
        sql += QStringLiteral(" and substr(g.ygname, 1, ?) = ?");
        params << int(f.namePrefix.size()) << f.namePrefix;
    }
    return db::browse(db, sql + QStringLiteral(" order by g.ygid"), params);
}

Done setBaseWage(const QSqlDatabase& db, const QString& ygid, Money ygjbgz, const Session& session)
{
    return guardedSave([&] {
        // The administrator's base wage is refused before any write.
        if (ygid == adminCode)
            return Done::failure(QStringLiteral("数据出现错误"));
        db::Transaction tx(db);
        // A code with no row fails without reaching commit.
        if (exec(db, QStringLiteral("update gsyg set ygjbgz = ? where ygid = ?"), {ygjbgz.toDouble(), ygid}).numRowsAffected() < 1)
            return Done::failure(QStringLiteral("数据出现错误"));
        czgc(db, session, QStringLiteral("修改员工基本工资[") + ygid + QStringLiteral("]") + ygjbgz.text());
        tx.commit();
        return Done::success();
    });
}

}  // namespace mc::staff
