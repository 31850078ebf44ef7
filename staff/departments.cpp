/*
 * Department codes grow by two digits per level, each appended to the parent's code, and dep_sid
 * holds that parent prefix. addDepartment derives the level's prefix from the selection and
 * placement, confirms the selected code still exists and takes the lowest free two-digit number,
 * all in one transaction. Renaming changes only the name; deleting removes a code and every code
 * below it by prefix. Each change logs through czgc before commit and runs inside guardedSave.
 */
#include "departments.h"

#include "database.h"
#include "services.h"
#include "save_guard.h"
#include "transaction.h"

using mc::db::exec;
using mc::db::scalar;

namespace mc::staff {

namespace {

const QString noSelection = QStringLiteral("请先选择要操作的部门");

// The number of the next department whose code is `prefix` and two digits.
Result<QString> nextCode(const QSqlDatabase& db, const QString& prefix)
{
    // Only codes exactly two characters longer than the prefix are siblings; ordering by code
    // hands firstFreeNumber their numbers in ascending order.
    QSqlQuery q = exec(db, QStringLiteral("select dep_id from zl_dep where length(dep_id) = ? and substr(dep_id, 1, ?) = ? "
                                          "order by dep_id"),
                       {int(prefix.size() + 2), int(prefix.size()), prefix});
    QList<int> taken;
    while (q.next())
        taken << q.value(0).toString().right(2).toInt();
    const int number = firstFreeNumber(taken);
    // Two digits per level: a hundredth department would spill into the level below.
    if (number > 99)
        return Result<QString>::failure(QStringLiteral("该级部门已有99个，无法再增加"));
    return Result<QString>::success(prefix + QString::number(number).rightJustified(2, u'0'));
}

}  // namespace

QList<Department> departments(const QSqlDatabase& db)
{
    QList<Department> list;
    QSqlQuery q = exec(db, QStringLiteral("select dep_id, dep_name, dep_sid from zl_dep order by dep_id, dep_sid"));
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return list;
}

// Returns the first gap in an ascending list: {1,2,4} gives 3, {2,3} gives 1, {} gives 1, {1,2,3}
// gives 4; a repeat such as {1,2,2} still gives 3.
int firstFreeNumber(const QList<int>& takenInOrder)
{
    int number = 1;
    for (int taken : takenInOrder) {
        if (number < taken)
            break;
        if (number == taken)
            ++number;
    }
    return number;
}

Result<Department> addDepartment(const QSqlDatabase& db, const QString& name, const QString& selected,
                                 Placement placement, const Session& session)
{
    return guardedSave([&] {
        const QString trimmed = name.trimmed();
        // A child needs a selection. A sibling takes the selected code less its last two digits
        // ("0103" gives "01"), and with nothing selected the prefix is empty, a top-level
        // department.
        if (placement == Placement::Child && selected.isEmpty())
            return Result<Department>::failure(noSelection);
        if (trimmed.isEmpty())
            return Result<Department>::failure(QStringLiteral("请输入部门名称"));
        // Never a null text: bound as NULL it would match no code and the level would look empty.
        const QString prefix = QStringLiteral("") +
                               (placement == Placement::Child ? selected : selected.left(qMax<qsizetype>(0, selected.size() - 2)));
        db::Transaction tx(db);
        // Checked inside the transaction, so a selection no longer in zl_dep is refused before any
        // code is taken.
        if (!selected.isEmpty()
            && !scalar(db, QStringLiteral("select count(*) from zl_dep where dep_id = ?"), {selected}).toInt())
            return Result<Department>::failure(QStringLiteral("数据出现错误"));
        const auto code = nextCode(db, prefix);
        if (!code)
            return Result<Department>::failure(code);
        exec(db, QStringLiteral("insert into zl_dep(dep_id, dep_name, dep_sid) values(?, ?, ?)"), {code.value, trimmed, prefix});
        czgc(db, session, QStringLiteral("增加部门") + trimmed + u'[' + code.value + u']');
        tx.commit();
        return Result<Department>::success({code.value, trimmed, prefix});
    });
}

Done renameDepartment(const QSqlDatabase& db, const QString& code, const QString& name, const Session& session)
{
    return guardedSave([&] {
        if (code.isEmpty())
            return Done::failure(noSelection);
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            return Done::failure(QStringLiteral("请输入部门名称"));
        db::Transaction tx(db);
        // No row updated means the code is no longer there.
        if (exec(db, QStringLiteral("update zl_dep set dep_name = ? where dep_id = ?"), {trimmed, code}).numRowsAffected() < 1)
            return Done::failure(QStringLiteral("数据出现错误"));
        czgc(db, session, QStringLiteral("修改部门") + trimmed + u'[' + code + u']');
        tx.commit();
        return Done::success();
    });
}

Result<int> deleteDepartment(const QSqlDatabase& db, const QString& code, const Session& session)
{
    return guardedSave([&] {
        if (code.isEmpty())
            return Result<int>::failure(noSelection);
        db::Transaction tx(db);
        // Compared as a prefix, not with like, so no character of a code acts as a wildcard.
        const int rows = exec(db, QStringLiteral("delete from zl_dep where substr(dep_id, 1, ?) = ?"), {int(code.size()), code})
                             .numRowsAffected();
        // The count includes the department and every department below it, and it is returned to
        // the caller.
        if (rows < 1)
            return Result<int>::failure(QStringLiteral("数据出现错误"));
        czgc(db, session, QStringLiteral("删除部门[") + code + QStringLiteral("]及其所属部门"));
        tx.commit();
        return Result<int>::success(rows, QStringLiteral("删除成功"));
    });
}

}  // namespace mc::staff
