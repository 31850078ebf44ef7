/*
 * Moves balances and counters with update statements that add to the stored value and hand back
 * the result, so workstations changing one row at once do not overwrite each other. moveRow builds
 * one update from checked names, reads the returned sums, and for money columns writes the Money
 * amount back when it differs. addTo is moveRow with a single addition. appendLedgerRow moves the
 * gszh balance through the money addTo before inserting the actormoney row. openShiftIfNone opens
 * its own transaction; the other functions run in the caller's.
 */
#include "counters.h"

#include "database.h"
#include "statement_cache.h"
#include "transaction.h"

#include <cmath>

#include <QRegularExpression>

namespace mc::db {

namespace {

// Table and column names cannot be bound as values, so each name spliced into SQL must be a plain
// identifier. A name with a space or a quote throws before any statement is built.
const QString& checkedName(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("非法的字段名: ") + name, QStringLiteral("0"));
    return name;
}

}  // namespace

QList<double> moveRow(const QSqlDatabase& db, const QString& table, const QList<Addition>& additions,
                      const QList<Assignment>& assignments, const QString& keyColumn, const QVariant& key)
{
    const QString t = checkedName(table), k = checkedName(keyColumn);
    QStringList changes, returned;
    QVariantList values;
    for (const Addition& a : additions) {
        const QString& c = checkedName(a.column);
        // coalesce counts a null column as 0, so adding 5 to null gives 5 rather than null.
        changes << QStringLiteral("%1 = coalesce(%1, 0) + ?").arg(c);
        returned << c;
        values << a.delta;
    }
    for (const Assignment& a : assignments) {
        changes << checkedName(a.column) + QStringLiteral(" = ?");
        values << a.value;
    }
    // The key is bound last, to match the where placeholder that follows all the set placeholders.
    values << key;
    QList<double> sums;
    {
        // The statement hands back the values it left: one round trip, and the row is ours until
        // commit.
        Prepared update = prepared(db,
                                   QStringLiteral("update %1 set %2 where %3 = ? returning %4")
                                       .arg(t, changes.join(QStringLiteral(", ")), k, returned.join(u',')),
                                   values);
        const bool found = update.next();
        // Returned columns come in addition order, so value i is the new sum of additions[i];
        // assigned columns are not returned.
        for (qsizetype i = 0; found && i < additions.size(); ++i)
            sums << update.value(int(i)).toDouble();
        // A second result row means the key matched more than one row, which is refused the same
        // way as no match.
        if (!found || update.next())
            throw DbError(QStringLiteral("%1 中没有 %2 = %3 的记录").arg(t, k, key.toString()),
                          QStringLiteral("0"));
    }
    for (qsizetype i = 0; i < additions.size(); ++i) {
        // Only money columns are rewritten, and only when the Money round trip changes the double,
        // so a clean sum costs no second statement.
        if (!additions[i].money)
            continue;
        const double amount = Money::fromDouble(sums[i]).toDouble();
        // The row is ours until commit, so putting the exact decimal back loses no other change.
        if (amount != sums[i])
            prepared(db, QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(t, additions[i].column, k),
                     {amount, key});
        sums[i] = amount;
    }
    return sums;
}

double addTo(const QSqlDatabase& db, const QString& table, const QString& column, double delta,
             const QString& keyColumn, const QVariant& key)
{
    // With one non-money addition, the single returned sum is the column's new value.
    return moveRow(db, table, {{column, delta, false}}, {}, keyColumn, key).constFirst();
}

Money addTo(const QSqlDatabase& db, const QString& table, const QString& column, Money delta,
            const QString& keyColumn, const QVariant& key)
{
    return Money::fromDouble(moveRow(db, table, {{column, delta.toDouble(), true}}, {}, keyColumn, key).constFirst());
}

Money appendLedgerRow(const QSqlDatabase& db, const LedgerEntry& e)
{
    const Money balance =
        addTo(db, QStringLiteral("gszh"), QStringLiteral("curye"), e.received - e.paidOut,
              QStringLiteral("zhname"), e.account);
    prepared(db,
         QStringLiteral("insert into actormoney(actorid, actorname, memberno, pdate, zhname, sfkxm, "
                        "skje, ysje, crje, zlje, zcje, zhye, isjz, fdh, scip, issc) "
                        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {e.actorId, e.actorName, e.memberNo, e.when, e.account, e.item, e.received.toDouble(), e.due.toDouble(),
          // Halves of a yuan are exact doubles, and the default rounding mode sends them to the
          // even neighbour: 12.5 → 12, 13.5 → 14.
          static_cast<int>(std::nearbyint(e.credited.toDouble())), e.change.toDouble(), e.paidOut.toDouble(), balance.toDouble(), false,
          QString(), QString(), false});
    return balance;
}

bool openShiftIfNone(const QSqlDatabase& db, const QString& actorId, const QString& actorName,
                     const QDateTime& when)
{
    Transaction t(db);
    // Any open shift, whoever opened it, stops a new one, because the count has no operator
    // filter.
    if (scalar(db, QStringLiteral("select count(*) from actorjs where isjs = false")).toInt() > 0)
        return false;
    try {
        exec(db, QStringLiteral("insert into actorjs(actorid, actorname, loadtime, jsdate, isjs) "
                                "values(?, ?, ?, ?, false)"),
             {actorId, actorName, when, when});
    } catch (const DbError& e) {
        // The partial unique index on open shifts: another workstation was quicker.
        if (e.isUniqueViolation())
            return false;
        throw;
    }
    t.commit();
    return true;
}

}  // namespace mc::db
