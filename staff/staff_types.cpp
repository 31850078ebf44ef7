/*
 * Keeps the staff-type table ygclass. It reads all types in pid order, saves one after checking
 * its code, name and commission rule, and deletes one by pid. Saves and deletes run in a
 * transaction together with a czgc log line, and they go through guardedSave so that database
 * errors come back as refusals.
 */
#include "staff_types.h"

#include "database.h"
#include "services.h"
#include "save_guard.h"
#include "transaction.h"
#include "utils/textchecks.h"

#include <QRegularExpression>

using mc::db::exec;
using mc::db::scalar;

namespace mc::staff {

QStringList commissionRules()
{
    // This is the order in which the six rules are offered. saveStaffType accepts a tcdx only when
    // it equals one of them.
    return {byOwnSales, byDepartment, byShopSales, byGoodsCommission, byServiceClass, byVoucherCommission};
}

QList<StaffType> staffTypes(const QSqlDatabase& db)
{
    QList<StaffType> list;
    QSqlQuery q = exec(db, QStringLiteral("select pid, yglbcode, yglb, tcdx, xstc from ygclass order by pid"));
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toDouble()});
    return list;
}

Result<int> saveStaffType(const QSqlDatabase& db, const StaffType& type, const Session& session)
{
    return guardedSave([&] {
        const QString code = type.yglbcode.trimmed();
        const QString name = type.yglb.trimmed();
        if (code.isEmpty())
            return Result<int>::failure(QStringLiteral("必须录入类别代码"), QStringLiteral("yglbcode"));
        // Letters are stripped after upper-casing, and what remains must pass isdigits. For
        // example, "ab12" becomes "AB12" and then "12".
        if (!isdigits(code.toUpper().remove(QRegularExpression(QStringLiteral("[A-Z]")))))
            return Result<int>::failure(QStringLiteral("类别代码只能由字母和数字组成"), QStringLiteral("yglbcode"));
        if (name.isEmpty())
            return Result<int>::failure(QStringLiteral("必须录入类别名称"), QStringLiteral("yglb"));
        if (!commissionRules().contains(type.tcdx))
            return Result<int>::failure(QStringLiteral("提成方式不正确"), QStringLiteral("tcdx"));
        db::Transaction tx(db);
        int pid = type.pid;
        if (pid == 0) {
            exec(db, QStringLiteral("insert into ygclass(yglbcode, yglb, tcdx, xstc) values(?, ?, ?, ?)"),
                 {code, name, type.tcdx, type.xstc});
            // The new pid is read back as the largest pid with this code, which is the row just
            // inserted inside this transaction.
            pid = scalar(db, QStringLiteral("select max(pid) from ygclass where yglbcode = ?"), {code}).toInt();
        } else if (exec(db, QStringLiteral("update ygclass set yglbcode = ?, yglb = ?, tcdx = ?, xstc = ? where pid = ?"),
                        {code, name, type.tcdx, type.xstc, pid})
                       .numRowsAffected() < 1) {
            // No row has this pid, so the transaction is not committed and no log line is written.
            return Result<int>::failure(QStringLiteral("数据出现错误"));
        }
        czgc(db, session, QStringLiteral("保存员工类别") + name);
        tx.commit();
        return Result<int>::success(pid);
    });
}

Done deleteStaffType(const QSqlDatabase& db, int pid, const Session& session)
{
    return guardedSave([&] {
        db::Transaction tx(db);
        // The name is read before the delete because the log line needs it afterwards.
        const QString name = scalar(db, QStringLiteral("select yglb from ygclass where pid = ?"), {pid}).toString();
        if (exec(db, QStringLiteral("delete from ygclass where pid = ?"), {pid}).numRowsAffected() < 1)
            return Done::failure(QStringLiteral("数据出现错误"));
        czgc(db, session, QStringLiteral("删除员工类别") + name);
        tx.commit();
        return Done::success();
    });
}

}  // namespace mc::staff
