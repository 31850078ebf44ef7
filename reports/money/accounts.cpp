/*
 * Keeps the company accounts in gszh under the rules of accounts.h. Each change runs in one
 * transaction: it first touches the account row to lock it, then checks names and ledger rows,
 * writes, and logs the action through czgc before committing. A failed check returns before
 * commit, and a database error is caught and returned as a failure with its save message.
 */
#include "accounts.h"

#include "database.h"
#include "dialect.h"
#include "services.h"
#include "transaction.h"

namespace mc::accounts {

namespace {

using db::exec;
using db::scalar;

const QString nameRequired = QStringLiteral("必须录入帐户名称");
const QString nameTaken = QStringLiteral("帐户名称重复");

// The name match is exact; callers pass a name that is already trimmed.
bool exists(const QSqlDatabase& db, const QString& name)
{
    return scalar(db, QStringLiteral("select pid from gszh where zhname = ?"), {name}).isValid();
}

// One row is enough to answer, so the dialect adds the engine's row limit of 1.
bool hasLedgerRows(const QSqlDatabase& db, const QString& name)
{
    return scalar(db, QStringLiteral("select pid from actormoney where zhname = ?") + db::Dialect(db::engineOf(db)).limit(1),
                  {name})
        .isValid();
}

}  // namespace

QList<Account> listAccounts(const QSqlDatabase& db)
{
    QList<Account> out;
    // 现金 is left out by name; pid order is the order accounts were added.
    QSqlQuery q = exec(db, QStringLiteral("select pid, zhname, khr, curye from gszh where zhname <> ? order by pid"),
                       {cashAccount});
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                    Money::fromDouble(q.value(3).toDouble())});
    return out;
}

Result<Account> addAccount(const QSqlDatabase& db, const Session& session, const AccountInput& in)
{
    using R = Result<Account>;
    const QString name = in.zhname.trimmed();
    if (name.isEmpty())
        return R::failure(nameRequired, QStringLiteral("zhname"));
    try {
        db::Transaction t(db);
        // The check runs inside the transaction before the insert, so a duplicate returns a
        // failure instead of a second row.
        if (exists(db, name))
            return R::failure(nameTaken, QStringLiteral("zhname"));
        exec(db, QStringLiteral("insert into gszh(zhname, khr, curye) values(?, ?, 0)"), {name, in.khr});
        // The new pid is read back by name, which the check above keeps unique.
        const qint64 pid = scalar(db, QStringLiteral("select pid from gszh where zhname = ?"), {name}).toLongLong();
        czgc(db, session, QStringLiteral("增加帐户") + name);
        t.commit();
        return R::success({pid, name, in.khr, Money()}, QStringLiteral("保存完成"));
    } catch (const db::DbError& e) {
        return R::failure(e.saveMessage());
    }
}

Done changeAccount(const QSqlDatabase& db, const Session& session, const QString& current, const AccountInput& in)
{
    const QString name = in.zhname.trimmed();
    if (name.isEmpty())
        return Done::failure(nameRequired, QStringLiteral("zhname"));
    // 现金 may get a new holder, but its name cannot change.
    if (current == cashAccount && name != cashAccount)
        return Done::failure(QStringLiteral("现金是默认帐户，不能修改名称"), QStringLiteral("zhname"));
    try {
        db::Transaction t(db);
        // The update comes first: it locks the account row, so a movement on another
        // workstation either is already in the ledger (and counted below) or waits for us.
        if (exec(db, QStringLiteral("update gszh set khr = ? where zhname = ?"), {in.khr, current}).numRowsAffected() != 1)
            return Done::failure(QStringLiteral("帐户不存在"), QStringLiteral("zhname"));
        // A rename also needs a free name and no ledger rows under the current name, as those rows
        // store the name itself.
        if (name != current) {
            if (exists(db, name))
                return Done::failure(nameTaken, QStringLiteral("zhname"));
            if (hasLedgerRows(db, current))
                return Done::failure(QStringLiteral("该帐户已有收付款记录，不能修改名称"), QStringLiteral("zhname"));
            exec(db, QStringLiteral("update gszh set zhname = ? where zhname = ?"), {name, current});
        }
        czgc(db, session, QStringLiteral("修改帐户") + current + QStringLiteral("为") + name);
        t.commit();
        return Done::success({}, QStringLiteral("保存完成"));
    } catch (const db::DbError& e) {
        return Done::failure(e.saveMessage());
    }
}

Done deleteAccount(const QSqlDatabase& db, const Session& session, const QString& name)
{
    if (name == cashAccount)
        return Done::failure(QStringLiteral("现金是默认帐户，不能删除"));
    try {
        db::Transaction t(db);
        // As in changeAccount: lock the row before looking at its ledger.
        if (exec(db, QStringLiteral("update gszh set zhname = zhname where zhname = ?"), {name}).numRowsAffected() != 1)
            return Done::failure(QStringLiteral("帐户不存在"));
        if (hasLedgerRows(db, name))
            return Done::failure(QStringLiteral("该帐户已有收付款记录，不能删除"));
        exec(db, QStringLiteral("delete from gszh where zhname = ?"), {name});
        czgc(db, session, QStringLiteral("删除帐户") + name);
        t.commit();
        return Done::success({}, QStringLiteral("删除完成"));
    } catch (const db::DbError& e) {
        return Done::failure(e.saveMessage());
    }
}

}  // namespace mc::accounts
