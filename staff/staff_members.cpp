/*
 * Keeps the staff table gsyg for the staff screens. check validates a StaffInput, values turns it
 * into the bound values that the insert and the update share, and birthdayValue fills in a missing
 * birthday from the ID number. Each write runs inside guardedSave, so a database failure comes
 * back as a refusal. Each write also runs inside a transaction that is committed only after both
 * the change and its czgc log line are written. The administrator's code is kept out of the list,
 * the lookup and the numbering queries, and edit and delete refuse it.
 */
#include "staff_members.h"

#include "database.h"
#include "password_hash.h"
#include "services.h"
#include "save_guard.h"
#include "transaction.h"
#include "utils/namecode.h"
#include "utils/textchecks.h"

using mc::db::exec;
using mc::db::scalar;

namespace mc::staff {

namespace {

const QString initialPassword = QStringLiteral("5083");
const QString listColumns = QStringLiteral(
    "select g.dep_id, g.ygid, g.ygname, g.yglb, g.sex, g.sfz, g.birthday, g.address, g.lxtel, g.movtel, g.ygjbgz, "
    "d.dep_name from gsyg g left join zl_dep d on d.dep_id = g.dep_id where g.ygid <> ?");

// The four required fields, in the dialog's order, then the ID number.
Done check(const StaffInput& in)
{
    if (in.ygid.trimmed().isEmpty())
        return Done::failure(QStringLiteral("员工代码必须录入"), QStringLiteral("ygid"));
    if (in.ygname.trimmed().isEmpty())
        return Done::failure(QStringLiteral("员工姓名必须录入"), QStringLiteral("ygname"));
    if (in.dep_id.trimmed().isEmpty())
        return Done::failure(QStringLiteral("部门必须录入"), QStringLiteral("dep_id"));
    if (in.yglb.trimmed().isEmpty())
        return Done::failure(QStringLiteral("员工类别必须录入"), QStringLiteral("yglb"));
    // The ID number is optional, but when it is given it must carry a readable birthday.
    // birthdayValue later relies on this and does not check again.
    if (!in.sfz.trimmed().isEmpty()) {
        const auto birthday = birthdayOf(in.sfz.trimmed());
        if (!birthday)
            return Done::failure(birthday.message, QStringLiteral("sfz"));
    }
    return Done::success();
}

// Chooses the birthday to store: the typed date wins, otherwise the ID number's date at midnight,
// otherwise a null date-time value so the column is written as null.
QVariant birthdayValue(const StaffInput& in)
{
    if (in.birthday)
        return QDateTime(*in.birthday, QTime(0, 0));
    if (!in.sfz.trimmed().isEmpty())
        return QDateTime(birthdayOf(in.sfz.trimmed()).value, QTime(0, 0));
    return QVariant(QMetaType::fromType<QDateTime>());
}

// Gives nine values in the column order that both the insert and the update list before their own
// trailing ygid (and pwd). Reordering them here would shift every field.
QVariantList values(const StaffInput& in)
{
    return {in.ygname.trimmed(), in.dep_id.trimmed(), in.yglb.trimmed(), in.sex, in.sfz.trimmed(), birthdayValue(in),
            in.address, in.lxtel, in.movtel};
}

}  // namespace

Result<QDate> birthdayOf(const QString& sfz)
{
    QString digits;
    // A 15-character number gets its century added, so characters 7–12 "850312" become "19850312".
    // An 18-character number already has all eight digits.
    if (sfz.size() == 15)
        digits = QStringLiteral("19") + sfz.mid(6, 6);
    else if (sfz.size() == 18)
        digits = sfz.mid(6, 8);
    else
        return Result<QDate>::failure(QStringLiteral("身份证号录入位数不正确"), QStringLiteral("sfz"));
    // Non-digit text is refused without parsing. An impossible date such as 19850230 also fails
    // isValid and gets the second refusal.
    const QDate date = isdigits(digits) ? QDate::fromString(digits, QStringLiteral("yyyyMMdd")) : QDate();
    if (!date.isValid())
        return Result<QDate>::failure(QStringLiteral("身份证号输入错误"), QStringLiteral("sfz"));
    return Result<QDate>::success(date);
}

int staffCodeWidth(const QSqlDatabase& db)
{
    // Reads the first settings row by pid. Without a row, the empty value converts to 0, which
    // padStaffCode treats as no padding.
    return scalar(db, QStringLiteral("select ygws from sysset order by pid")).toInt();
}

QString padStaffCode(const QString& code, int width)
{
    const QString trimmed = code.trimmed();
    // An empty code comes back empty and unpadded, and a width of zero or less leaves the trimmed
    // code as typed.
    return trimmed.isEmpty() || width <= 0 ? trimmed : padzero(trimmed, width);
}

QString nextStaffCode(const QSqlDatabase& db, int width)
{
    qint64 largest = 0;
    // Scans every code except the administrator's and keeps the largest one that isint accepts.
    // For example, codes 0003 and 0010 give 11.
    QSqlQuery q = exec(db, QStringLiteral("select ygid from gsyg where ygid <> ?"), {adminCode});
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        if (isint(code))
            largest = qMax(largest, code.toLongLong());
    }
    qint64 next = largest + 1;
    // Steps over the administrator's code: when the largest other code is one below it, the result
    // is two above that largest code.
    if (next == adminCode.toLongLong())
        ++next;
    return padStaffCode(QString::number(next), width);
}

Result<QString> addStaff(const QSqlDatabase& db, const StaffInput& input, const Session& session)
{
    return guardedSave([&] {
        // Works on a copy so that padding the code leaves the caller's input unchanged.
        StaffInput in = input;
        const Done ok = check(in);
        if (!ok)
            return Result<QString>::failure(ok);
        db::Transaction tx(db);
        // Pads only after check has passed, so the stored code and the returned code both have the
        // account set's width. With width 4, 12 becomes 0012.
        in.ygid = padStaffCode(in.ygid, staffCodeWidth(db));
        exec(db, QStringLiteral("insert into gsyg(ygname, dep_id, yglb, sex, sfz, birthday, address, lxtel, movtel, ygid, pwd) "
                                "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values(in) + QVariantList{in.ygid, hashPassword(initialPassword)});
        czgc(db, session, QStringLiteral("增加员工") + in.ygname.trimmed() + u'[' + in.ygid + u']');
        tx.commit();
        return Result<QString>::success(in.ygid, QStringLiteral("保存完成"));
    });
}

Done editStaff(const QSqlDatabase& db, const StaffInput& in, const Session& session)
{
    return guardedSave([&] {
        const Done ok = check(in);
        if (!ok)
            return ok;
        // The administrator's row is never changed here, even when the caller names it directly.
        if (in.ygid == adminCode)
            return Done::failure(QStringLiteral("数据出现错误"));
        db::Transaction tx(db);
        const int rows = exec(db, QStringLiteral("update gsyg set ygname = ?, dep_id = ?, yglb = ?, sex = ?, sfz = ?, birthday = ?, "
                                                 "address = ?, lxtel = ?, movtel = ? where ygid = ?"),
                              values(in) + QVariantList{in.ygid})
                             .numRowsAffected();
        // No row matched the code, so nothing is logged and the transaction is returned without a
        // commit.
        if (rows < 1)
            return Done::failure(QStringLiteral("数据出现错误"));
        czgc(db, session, QStringLiteral("修改员工") + in.ygname.trimmed() + u'[' + in.ygid + u']');
        tx.commit();
        return Done::success({}, QStringLiteral("保存完成"));
    });
}

Done deleteStaff(const QSqlDatabase& db, const QString& ygid, const Session& session)
{
    return guardedSave([&] {
        // An empty code or the administrator's code is refused before any transaction starts.
        if (ygid.isEmpty() || ygid == adminCode)
            return Done::failure(QStringLiteral("数据出现错误"));
        db::Transaction tx(db);
        if (exec(db, QStringLiteral("delete from gsyg where ygid = ?"), {ygid}).numRowsAffected() < 1)
            return Done::failure(QStringLiteral("数据出现错误"));
        czgc(db, session, QStringLiteral("删除员工[") + ygid + u']');
        tx.commit();
        return Done::success();
    });
}

QSqlQuery staffList(const QSqlDatabase& db, const QString& depId)
{
    // The left join keeps staff whose department code has no zl_dep row; their dep_name comes back
    // null.
    if (depId.isEmpty())
        return db::browse(db, listColumns + QStringLiteral(" order by g.ygid"), {adminCode});
    return db::browse(db, listColumns + QStringLiteral(" and g.dep_id = ? order by g.ygid"), {adminCode, depId});
}

std::optional<StaffInput> staffMember(const QSqlDatabase& db, const QString& ygid)
{
    QSqlQuery q = exec(db, QStringLiteral("select ygid, ygname, dep_id, yglb, sex, sfz, birthday, address, lxtel, movtel "
                                          "from gsyg where ygid = ? and ygid <> ?"),
                       {ygid, adminCode});
    if (!q.next())
        return std::nullopt;
    // The fields follow StaffInput's order, and the birthday is filled in separately below.
    StaffInput s{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toString(), q.value(5).toString(), std::nullopt, q.value(7).toString(),
                 q.value(8).toString(), q.value(9).toString()};
    const QDateTime birthday = db::toDateTime(q.value(6));
    // A null or unreadable stored birthday leaves birthday empty. Saving the record unchanged then
    // falls back to the ID number's date.
    if (birthday.isValid())
        s.birthday = birthday.date();
    return s;
}

QStringList staffTypeNames(const QSqlDatabase& db)
{
    return db::firstColumn(db, QStringLiteral("select yglb from ygclass order by pid"));
}

}  // namespace mc::staff
