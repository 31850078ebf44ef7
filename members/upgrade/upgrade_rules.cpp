/*
 * Stores the card class upgrade rules in autosj and lists them with the names and kinds of both
 * classes. saveUpgradeRule checks its input against cardclass in a fixed order and returns the
 * first failure with the field to focus. It then inserts or updates a rule, while
 * deleteUpgradeRule removes one by pid. Each write runs in a transaction that is committed only on
 * success, and database errors come back as failed results instead of exceptions.
 */
#include "upgrade_rules.h"

#include "database.h"
#include "transaction.h"

namespace mc::members {

namespace {

const QString chooseRecord = QStringLiteral("请选择记录");

// The kind (classname) of a class; nullopt when there is no such class.
std::optional<QString> kindOf(const QSqlDatabase& db, const QString& cardno)
{
    QSqlQuery q = db::exec(db, QStringLiteral("select classname from cardclass where cardno = ?"), {cardno});
    if (!q.next())
        return std::nullopt;
    // Kinds are trimmed, so kinds that differ only in surrounding spaces compare as equal below.
    return q.value(0).toString().trimmed();
}

}  // namespace

QSqlQuery upgradeRuleList(const QSqlDatabase& db)
{
    // Left joins keep a rule whose class is missing from cardclass; its names and kinds then come
    // back null.
    return db::browse(db, QStringLiteral("select autosj.pid, autosj.cardno, a.cardname, a.classname, autosj.sjhcardno, "
                                         "b.cardname as sjhcardname, b.classname as sjhclassname, autosj.sjjf, "
                                         "autosj.clearjf from autosj left join cardclass a on autosj.cardno = a.cardno "
                                         "left join cardclass b on autosj.sjhcardno = b.cardno order by autosj.pid"));
}

mc::Result<qint64> saveUpgradeRule(const QSqlDatabase& db, const UpgradeRuleInput& in, std::optional<qint64> pid)
{
    using R = mc::Result<qint64>;
    // Numbers are trimmed before the lookup and stored trimmed.
    const QString from = in.cardno.trimmed();
    const QString to = in.sjhcardno.trimmed();
    try {
        db::Transaction t(db);
        // An empty number skips the lookup and fails the same way as an unknown one.
        const auto fromKind = from.isEmpty() ? std::nullopt : kindOf(db, from);
        if (!fromKind)
            return R::failure(QStringLiteral("必须选择卡类型"), QStringLiteral("cardno"));
        const auto toKind = to.isEmpty() ? std::nullopt : kindOf(db, to);
        if (!toKind)
            return R::failure(QStringLiteral("必须选择升级后卡类型"), QStringLiteral("sjhcardno"));
        // Either side being 计次卡 is reported on cardno before the kinds are compared; for example,
        // 0001→0004 fails here rather than as a mixed pair.
        if (*fromKind == QStringLiteral("计次卡") || *toKind == QStringLiteral("计次卡"))
            return R::failure(QStringLiteral("计次卡不能使用升级"), QStringLiteral("cardno"));
        if (*fromKind != *toKind)
            return R::failure(QStringLiteral("不是同一大类的卡类型不能使用升级"), QStringLiteral("sjhcardno"));
        // Points are checked last, so a mixed pair with 0 points reports the kind.
        if (in.sjjf <= 0)
            return R::failure(QStringLiteral("升级积分不能小于等于0"), QStringLiteral("sjjf"));
        qint64 id = 0;
        if (pid) {
            QSqlQuery q = db::exec(db, QStringLiteral("update autosj set cardno = ?, sjhcardno = ?, sjjf = ?, clearjf = ? "
                                                      "where pid = ?"),
                                   {from, to, in.sjjf, in.clearjf, *pid});
            // No row with this pid means there is nothing to update, and the return leaves the
            // transaction uncommitted.
            if (q.numRowsAffected() != 1)
                return R::failure(chooseRecord);
            id = *pid;
        } else {
            // kjjf is written as 0 on insert and left unchanged by an update.
            id = db::scalar(db, QStringLiteral("insert into autosj (cardno, sjhcardno, sjjf, clearjf, kjjf) "
                                               "values (?, ?, ?, ?, 0) returning pid"),
                            {from, to, in.sjjf, in.clearjf})
                     .toLongLong();
        }
        t.commit();
        return R::success(id, QStringLiteral("保存完成"));
    } catch (const db::DbError& e) {
        return R::failure(e.saveMessage());
    }
}

mc::Done deleteUpgradeRule(const QSqlDatabase& db, qint64 pid)
{
    try {
        db::Transaction t(db);
        QSqlQuery q = db::exec(db, QStringLiteral("delete from autosj where pid = ?"), {pid});
        // As with the update, a pid that matches no row fails without commit.
        if (q.numRowsAffected() != 1)
            return mc::Done::failure(chooseRecord);
        t.commit();
        return mc::Done::success();
    } catch (const db::DbError& e) {
        return mc::Done::failure(e.saveMessage());
    }
}

}  // namespace mc::members
