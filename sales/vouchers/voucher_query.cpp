/*
 * Builds the read statements behind the voucher window. voucherList starts from fixed conditions
 * (not voided, paid, consumption kinds, date range) and appends one condition per non-empty filter
 * field. Each appended condition pushes its value onto params in the same order as its
 * placeholder. The other functions return one voucher's lines, its member as a name-keyed map, the
 * three queries the print template reads, and the branch and service-type lists.
 */
#include "voucher_query.h"

#include "database.h"
#include "dialect.h"
#include "settings_cache.h"
#include "utils/namecode.h"

#include <QSqlRecord>

namespace mc::sales {

QString searchedMemberNo(const QString& typed)
{
    const QString text = typed.trimmed();
    // Blank input, or a memberws of 0 or less, returns the trimmed text unpadded. A blank field
    // therefore yields an empty string and adds no member-number condition in voucherList.
    return text.isEmpty() || settings.memberws <= 0 ? text : padzero(text, settings.memberws);
}

QSqlQuery voucherList(const QSqlDatabase& db, const VoucherFilter& f)
{
    const db::Dialect dialect(db::engineOf(db));
    // The pinyin codes are the members', so the member row comes along; each condition is added
    // once and carries its value as a parameter.
    QString sql = QStringLiteral(
        "select x.pid, x.skdate, x.xfdh, x.xfje, x.membername, x.actor, x.memberno, x.memberid, x.zmfs, x.jkfs, "
        "x.sjxfje, x.bcdkje, x.otyh, x.zkhje, x.zkfs, x.mrzkl, x.otsk, x.bcxfjf, x.ygid, x.ygname, x.dep_id, x.fdh "
        "from memberxx x left join membercurlist m on m.pid = x.memberid "
        "where x.iszf = false and x.issk = true and x.zmfs in ('消费', '计次消费') and x.skdate >= ? and x.skdate < ?");
    // The end date is made exclusive by moving it one day on. For example, 1 to 3 March becomes
    // skdate >= 1 March 00:00 and < 4 March 00:00, so every time on 3 March counts.
    QVariantList params{QDateTime(f.from, QTime(0, 0)), QDateTime(f.to.addDays(1), QTime(0, 0))};
    if (const QString memberno = searchedMemberNo(f.memberno); !memberno.isEmpty()) {
        sql += QStringLiteral(" and x.memberno = ?");
        params << memberno;
    }
    if (!f.name.isEmpty()) {
        // With byPinyin the condition reads the member's memberpym from the joined membercurlist
        // row; otherwise it reads the name stored on the voucher. prefixPattern builds the bound
        // value.
        sql += QStringLiteral(" and ") + dialect.containsCondition(f.byPinyin ? QStringLiteral("m.memberpym")
                                                                              : QStringLiteral("x.membername"));
        params << db::Dialect::prefixPattern(f.name);
    }
    if (!f.branch.isEmpty()) {
        sql += QStringLiteral(" and x.fdh = ?");
        params << f.branch;
    }
    // pid breaks ties between vouchers saved at the same skdate, so the order is stable.
    return db::browse(db, sql + QStringLiteral(" order by x.skdate, x.pid"), params);
}

QSqlQuery voucherLines(const QSqlDatabase& db, const QString& xfdh)
{
    return db::browse(db,
                      QStringLiteral("select pid, spno, spname, spnum, spdj, spjsjg, spzj, ygid, ygname, dep_id, "
                                     "fwclass, ygtc, isfwxsp, xfjf, istjsp from xfsp where xfno = ? order by pid"),
                      {xfdh});
}

std::optional<QVariantMap> voucherMember(const QSqlDatabase& db, qint64 memberid)
{
    QSqlQuery q = db::exec(db,
                           QStringLiteral("select m.*, c.cardname, c.classname, c.zkbl, c.zkxffs from membercurlist m "
                                          "left join cardclass c on c.cardno = m.cardno where m.pid = ?"),
                           {memberid});
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord r = q.record();
    // Keys are the result's field names; if a name appears twice, insert keeps the later column's
    // value.
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), r.value(i));
    return row;
}

VoucherPrintSources voucherPrintSources(const QSqlDatabase& db, const QString& xfdh)
{
    // The same class join is appended to both the voucher and the member statement.
    const QString classes = QStringLiteral(" left join cardclass c on c.cardno = m.cardno");
    return {db::exec(db,
                     QStringLiteral("select x.*, c.cardname, c.classname from memberxx x "
                                    "left join membercurlist m on m.pid = x.memberid") + classes +
                         QStringLiteral(" where x.xfdh = ? order by x.pid"),
                     {xfdh}),
            db::exec(db, QStringLiteral("select * from xfsp where xfno = ? order by pid"), {xfdh}),
            db::exec(db,
                     QStringLiteral("select m.*, c.cardname, c.classname from membercurlist m") + classes +
                         QStringLiteral(" where m.pid in (select memberid from memberxx where xfdh = ?)"),
                     {xfdh})};
}

// Names come back in pid order, the order the drop-down shows.
QStringList branchNames(const QSqlDatabase& db)
{
    return db::firstColumn(db, QStringLiteral("select fdname from gsfd order by pid"));
}

QStringList serviceTypeNames(const QSqlDatabase& db)
{
    return db::firstColumn(db, QStringLiteral("select xfclass from xfclass order by pid"));
}

}  // namespace mc::sales
