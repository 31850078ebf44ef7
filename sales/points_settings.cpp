/*
 * Reads and writes the shop's points set-up: the single xfjf settings row, the spxfjf rules per
 * goods class, the xfclass categories and the jffltable rebate grades. Each editable table follows
 * one pattern: a refusal function checks an item against the database and returns a message or an
 * empty string, and a write function inserts it when pid is 0 or updates it otherwise, filling in
 * looked-up names. The public save and replace functions run both inside inTransaction, so a
 * refusal or a DbError writes nothing. The settings row is read through openPointsSettings, which
 * first creates it with defaults on an empty table; the save and switch functions call it so their
 * update has a row to change.
 */
#include "points_settings.h"

#include "database.h"
#include "services.h"
#include "transaction.h"

#include <functional>

namespace mc::sales {

using db::exec;
using db::scalar;

namespace {

// Shared by the select, the insert and the update. The order must match settingsValues and the
// q.value indices in openPointsSettings (0 jfzt … 12 jfdhfs), and the 13 names match the 13
// placeholders of the insert.
const char* const settingsColumns =
    "jfzt, ksdate, jffs, mxfje, usejsr, jsrjf, usetjjf, tjjf, ksjfje, usenfjf, nfjf, tjspbjf, jfdhfs";

QVariantList settingsValues(const PointsSettingsRow& s)
{
    // An invalid ksdate (points never started) is bound as a null QString-typed variant, so the
    // column gets NULL rather than an invalid date; openPointsSettings turns NULL back into an
    // invalid QDateTime.
    return {s.jfzt,   s.ksdate.isValid() ? QVariant(s.ksdate) : QVariant(QMetaType::fromType<QString>()),
            s.jffs,   s.mxfje,
            s.usejsr, s.jsrjf,
            s.usetjjf, s.tjjf,
            s.ksjfje, s.usenfjf,
            s.nfjf,   s.tjspbjf,
            s.jfdhfs};
}

QString settingsRefusal(const PointsSettingsRow& s)
{
    // jffs must equal one of the two pointsWays exactly. mxfje is checked apart from the other
    // amounts because 0 is refused for it but allowed for them. A saved jfdhfs is always 1 to 3;
    // the 0 that exchangeModes reports arises only when there is no settings row.
    if (!pointsWays.contains(s.jffs))
        return QStringLiteral("积分方式只能是续卡时积分或消费时积分");
    if (s.mxfje <= 0)
        return QStringLiteral("每消费金额必须大于0");
    if (s.jsrjf < 0 || s.tjjf < 0 || s.ksjfje < 0 || s.nfjf < 0)
        return QStringLiteral("积分设置的数值不应小于0");
    if (s.jfdhfs < 1 || s.jfdhfs > 3)
        return QStringLiteral("积分兑换方式不在可选范围");
    return {};
}

void writeSettings(const QSqlDatabase& db, const PointsSettingsRow& s)
{
    QVariantList values = settingsValues(s);
    // Each comma becomes " = ?," and the last column gets " = ?" appended. For example, "a, b"
    // becomes "a = ?, b" and then "a = ?, b = ?".
    const QString set = QString::fromLatin1(settingsColumns).replace(QStringLiteral(","), QStringLiteral(" = ?,"))
                        + QStringLiteral(" = ?");
    // The update has no where clause, so every xfjf row is changed.
    exec(db, QStringLiteral("update xfjf set ") + set, values);
}

}  // namespace

PointsSettingsRow openPointsSettings(const QSqlDatabase& db)
{
    // The read and the possible insert of the default row are committed together.
    db::Transaction transaction(db);
    // When several rows exist, the one with the lowest pid is read and the rest are ignored.
    QSqlQuery q = exec(db, QStringLiteral("select ") + QLatin1String(settingsColumns) +
                               QStringLiteral(" from xfjf order by pid"));
    PointsSettingsRow s;
    // On an empty table, a default-constructed PointsSettingsRow (jfdhfs 3, ksdate invalid, so
    // stored as NULL) is inserted and returned as it is.
    if (!q.next()) {
        exec(db, QStringLiteral("insert into xfjf(") + QLatin1String(settingsColumns) +
                     QStringLiteral(") values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             settingsValues(s));
        transaction.commit();
        return s;
    }
    s.jfzt = q.value(0).toBool();
    s.ksdate = q.value(1).isNull() ? QDateTime() : db::toDateTime(q.value(1));
    s.jffs = q.value(2).toString();
    s.mxfje = q.value(3).toDouble();
    s.usejsr = q.value(4).toBool();
    s.jsrjf = q.value(5).toDouble();
    s.usetjjf = q.value(6).toBool();
    s.tjjf = q.value(7).toInt();
    s.ksjfje = q.value(8).toDouble();
    s.usenfjf = q.value(9).toBool();
    s.nfjf = q.value(10).toDouble();
    s.tjspbjf = q.value(11).toBool();
    s.jfdhfs = q.value(12).toInt();
    transaction.commit();
    return s;
}

Done savePointsSettings(const QSqlDatabase& db, const PointsSettingsRow& s, const Session& session)
{
    // Checked before any transaction opens, so a refusal neither writes nor logs.
    if (const QString refusal = settingsRefusal(s); !refusal.isEmpty())
        return Done::failure(refusal);
    try {
        db::Transaction transaction(db);
        // The stored values it returns are discarded; every column is replaced by the values in
        // `s`.
        openPointsSettings(db);  // the row exists before it is saved
        writeSettings(db, s);
        // The log entry is written in the same transaction as the update, before the commit.
        czgc(db, session, QStringLiteral("积分设置保存"));
        transaction.commit();
        return Done::success({}, QStringLiteral("保存完成"));
    } catch (const db::DbError& e) {
        return Done::failure(e.saveMessage());
    }
}

Result<PointsSettingsRow> switchPoints(const QSqlDatabase& db, PointsSettingsRow s, const Session& session)
{
    using R = Result<PointsSettingsRow>;
    // The values are checked before jfzt is flipped; jfzt itself has no check.
    if (const QString refusal = settingsRefusal(s); !refusal.isEmpty())
        return R::failure(refusal);
    try {
        db::Transaction transaction(db);
        // The stored row is not read back into `s`, so the caller's other values are saved as they
        // stand.
        openPointsSettings(db);
        s.jfzt = !s.jfzt;
        if (s.jfzt)
            s.ksdate = session.now;
        writeSettings(db, s);
        // The log text follows the new state: after the flip, true logs 开始积分.
        czgc(db, session, s.jfzt ? QStringLiteral("开始积分") : QStringLiteral("停止积分"));
        transaction.commit();
        // Gives `s` after the flip and the new ksdate, that is, the values just written.
        return R::success(s);
    } catch (const db::DbError& e) {
        return R::failure(e.saveMessage());
    }
}

// ---- class rules ---------------------------------------------------------------------------------

QList<ClassRule> classRules(const QSqlDatabase& db)
{
    QList<ClassRule> out;
    // With the left join, a rule whose goods class has been deleted is still listed, with an empty
    // classname.
    QSqlQuery q = exec(db, QStringLiteral("select r.pid, r.spclass, c.classname, r.meixf, r.xfjf, r.isjf from spxfjf r "
                                          "left join spclass c on c.classno = r.spclass order by r.spclass"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                    q.value(4).toInt(), q.value(5).toBool()});
    return out;
}

namespace {

QString classRuleRefusal(const QSqlDatabase& db, const ClassRule& r)
{
    if (r.spclass.isEmpty())
        return QStringLiteral("商品分类必须选择");
    if (!scalar(db, QStringLiteral("select pid from spclass where classno = ?"), {r.spclass}).isValid())
        return QStringLiteral("商品分类") + r.spclass + QStringLiteral("不存在");
    // For a new rule, pid is 0, so every existing rule on the same class counts as a duplicate.
    // For an edited rule, its own row is excluded.
    const QVariant other = scalar(db, QStringLiteral("select pid from spxfjf where spclass = ? and pid <> ?"),
                                  {r.spclass, r.pid});
    if (other.isValid())
        return QStringLiteral("该商品类别已经存在指定积分表中");
    // The calculator gives a rule of 0 yuan no points at all, so such a rule only misleads.
    if (r.meixf <= 0)
        return QStringLiteral("每消费金额必须大于0");
    // An xfjf of 0 is accepted: the rule stays but gives no points.
    if (r.xfjf < 0)
        return QStringLiteral("积分不应小于0");
    return {};
}

ClassRule writeClassRule(const QSqlDatabase& db, ClassRule r)
{
    if (r.pid == 0) {
        exec(db, QStringLiteral("insert into spxfjf(spclass, meixf, xfjf, isjf) values(?, ?, ?, ?)"),
                           {r.spclass, r.meixf, r.xfjf, r.isjf});
        // The new pid is looked up by class. This finds exactly one row because classRuleRefusal
        // has just refused a second rule on that class.
        r.pid = scalar(db, QStringLiteral("select pid from spxfjf where spclass = ?"), {r.spclass}).toInt();
    } else {
        exec(db, QStringLiteral("update spxfjf set spclass = ?, meixf = ?, xfjf = ?, isjf = ? where pid = ?"),
             {r.spclass, r.meixf, r.xfjf, r.isjf, r.pid});
    }
    // The class name is looked up again after an update as well, since spclass may have changed.
    r.classname = scalar(db, QStringLiteral("select classname from spclass where classno = ?"), {r.spclass}).toString();
    return r;
}

// Runs `write` in one transaction; a refusal it returns rolls everything back.
template <typename T>
Result<T> inTransaction(const QSqlDatabase& db, const std::function<Result<T>()>& write)
{
    try {
        db::Transaction transaction(db);
        Result<T> r = write();
        // Only a success commits. A DbError thrown by write() or by the commit becomes a failure
        // carrying its saveMessage.
        if (r)
            transaction.commit();
        return r;
    } catch (const db::DbError& e) {
        return Result<T>::failure(e.saveMessage());
    }
}

}  // namespace

Result<ClassRule> saveClassRule(const QSqlDatabase& db, const ClassRule& rule)
{
    return inTransaction<ClassRule>(db, [&]() -> Result<ClassRule> {
        // The refusal is checked inside the transaction, so the duplicate check and the write run
        // in the same transaction.
        if (const QString refusal = classRuleRefusal(db, rule); !refusal.isEmpty())
            return Result<ClassRule>::failure(refusal);
        return Result<ClassRule>::success(writeClassRule(db, rule));
    });
}

void deleteClassRule(const QSqlDatabase& db, int pid)
{
    // There is no check and no transaction of its own, and a DbError is not caught here. An
    // unknown pid deletes nothing.
    exec(db, QStringLiteral("delete from spxfjf where pid = ?"), {pid});
}

Done replaceClassRules(const QSqlDatabase& db, const QList<ClassRule>& rules)
{
    return inTransaction<std::monostate>(db, [&]() -> Done {
        // Because the table is emptied first, each rule is checked only against rules written
        // earlier in this list. For example, classes [001, 002, 001] are refused at the third item
        // with "…（001）", and the delete is undone with the rest.
        exec(db, QStringLiteral("delete from spxfjf"));
        for (ClassRule r : rules) {
            // With pid reset, every item is inserted as new, whatever pid it came with.
            r.pid = 0;
            if (const QString refusal = classRuleRefusal(db, r); !refusal.isEmpty())
                return Done::failure(refusal + QStringLiteral("（") + r.spclass + QStringLiteral("）"));
            writeClassRule(db, r);
        }
        return Done::success({}, QStringLiteral("保存完成"));
    });
}

// ---- categories ----------------------------------------------------------------------------------

QList<Category> categories(const QSqlDatabase& db)
{
    QList<Category> out;
    QSqlQuery q = exec(db, QStringLiteral("select pid, xfclass, jsgzuse from xfclass order by pid"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

namespace {

QString categoryRefusal(const QSqlDatabase& db, const Category& c)
{
    // Emptiness is judged after trimming, but the name is stored and compared for duplicates
    // exactly as typed.
    if (c.xfclass.trimmed().isEmpty())
        return QStringLiteral("必须录入类别代码");
    if (!commissionFields.contains(c.jsgzuse))
        return QStringLiteral("工资计算使用提成字段只能是员工提成1至员工提成4");
    if (scalar(db, QStringLiteral("select pid from xfclass where xfclass = ? and pid <> ?"), {c.xfclass, c.pid}).isValid())
        return QStringLiteral("该类别已经存在");
    return {};
}

Category writeCategory(const QSqlDatabase& db, Category c)
{
    if (c.pid == 0) {
        exec(db, QStringLiteral("insert into xfclass(xfclass, jsgzuse) values(?, ?)"), {c.xfclass, c.jsgzuse});
        // Looking the new pid up by name is unambiguous because categoryRefusal refuses a name
        // another category has.
        c.pid = scalar(db, QStringLiteral("select pid from xfclass where xfclass = ?"), {c.xfclass}).toInt();
    } else {
        exec(db, QStringLiteral("update xfclass set xfclass = ?, jsgzuse = ? where pid = ?"), {c.xfclass, c.jsgzuse, c.pid});
    }
    return c;
}

}  // namespace

Result<Category> saveCategory(const QSqlDatabase& db, const Category& c)
{
    return inTransaction<Category>(db, [&]() -> Result<Category> {
        if (const QString refusal = categoryRefusal(db, c); !refusal.isEmpty())
            return Result<Category>::failure(refusal, QStringLiteral("xfclass"));
        return Result<Category>::success(writeCategory(db, c));
    });
}

void deleteCategory(const QSqlDatabase& db, int pid)
{
    exec(db, QStringLiteral("delete from xfclass where pid = ?"), {pid});
}

Done replaceCategories(const QSqlDatabase& db, const QList<Category>& list)
{
    return inTransaction<std::monostate>(db, [&]() -> Done {
        // As with class rules, a name repeated within the list is refused at its second
        // occurrence, and the whole replacement is undone.
        exec(db, QStringLiteral("delete from xfclass"));
        for (Category c : list) {
            c.pid = 0;
            if (const QString refusal = categoryRefusal(db, c); !refusal.isEmpty())
                return Done::failure(refusal + QStringLiteral("（") + c.xfclass + QStringLiteral("）"));
            writeCategory(db, c);
        }
        return Done::success({}, QStringLiteral("保存完成"));
    });
}

// ---- rebate grades -------------------------------------------------------------------------------

QList<RebateGrade> rebateGrades(const QSqlDatabase& db)
{
    QList<RebateGrade> out;
    // With the left join, a grade whose card class is gone is still listed, with an empty
    // cardname. Grades come in pid order.
    QSqlQuery q = exec(db, QStringLiteral("select g.pid, g.cardno, c.cardname, g.minjf, g.maxjf, g.perflje "
                                          "from jffltable g left join cardclass c on c.cardno = g.cardno order by g.pid"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                    q.value(4).toInt(), q.value(5).toDouble()});
    return out;
}

namespace {

QString gradeRefusal(const QSqlDatabase& db, const RebateGrade& g)
{
    if (g.cardno.isEmpty())
        return QStringLiteral("卡类型必须选择");
    if (!scalar(db, QStringLiteral("select cardno from cardclass where cardno = ?"), {g.cardno}).isValid())
        return QStringLiteral("卡类型") + g.cardno + QStringLiteral("不存在");
    // Zero is allowed for both bounds; the exchange lookup reads a 0 bound as no bound.
    if (g.minjf < 0 || g.maxjf < 0 || g.perflje < 0)
        return QStringLiteral("积分和返利金额不应小于0");
    return {};
}

RebateGrade writeGrade(const QSqlDatabase& db, RebateGrade g)
{
    if (g.pid == 0) {
        exec(db, QStringLiteral("insert into jffltable(cardno, minjf, maxjf, perflje) values(?, ?, ?, ?)"),
             {g.cardno, g.minjf, g.maxjf, g.perflje});
        // Nothing stops several grades on one card class, so cardno cannot identify the new row;
        // the highest pid is taken instead.
        g.pid = scalar(db, QStringLiteral("select max(pid) from jffltable")).toInt();
    } else {
        exec(db, QStringLiteral("update jffltable set cardno = ?, minjf = ?, maxjf = ?, perflje = ? where pid = ?"),
             {g.cardno, g.minjf, g.maxjf, g.perflje, g.pid});
    }
    g.cardname = scalar(db, QStringLiteral("select cardname from cardclass where cardno = ?"), {g.cardno}).toString();
    return g;
}

}  // namespace

Result<RebateGrade> saveRebateGrade(const QSqlDatabase& db, const RebateGrade& g)
{
    return inTransaction<RebateGrade>(db, [&]() -> Result<RebateGrade> {
        if (const QString refusal = gradeRefusal(db, g); !refusal.isEmpty())
            return Result<RebateGrade>::failure(refusal, QStringLiteral("cardno"));
        return Result<RebateGrade>::success(writeGrade(db, g));
    });
}

void deleteRebateGrade(const QSqlDatabase& db, int pid)
{
    exec(db, QStringLiteral("delete from jffltable where pid = ?"), {pid});
}

Done replaceRebateGrades(const QSqlDatabase& db, const QList<RebateGrade>& grades)
{
    return inTransaction<std::monostate>(db, [&]() -> Done {
        exec(db, QStringLiteral("delete from jffltable"));
        for (RebateGrade g : grades) {
            // Every grade is inserted as new; the first refusal also undoes the delete of the old
            // grades.
            g.pid = 0;
            if (const QString refusal = gradeRefusal(db, g); !refusal.isEmpty())
                return Done::failure(refusal);
            writeGrade(db, g);
        }
        return Done::success({}, QStringLiteral("保存完成"));
    });
}

}  // namespace mc::sales
