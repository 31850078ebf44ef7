/*
 * Turns a LedgerFilter into SQL over actormoney. One condition builder yields the where clause and
 * its bound values, and the row list, the totals and the grouped statistics all share it.
 * ledgerRows and ledgerStatistics hand back browse queries for the grids, while ledgerTotals reads
 * the two money columns itself and sums them as Money. The statistics leave the branch out, and
 * the grouping table must stay in the order of the Grouping enum, because titles are looked up by
 * the enum's value.
 */
#include "ledger.h"

#include "database.h"
#include "dialect.h"

#include <QVariantList>

namespace mc::ledger {

namespace {

// The where clause and its values. The day range runs to the start of the day after `to`, so
// the index on pdate serves it on both engines.
struct Condition {
    QString sql;
    QVariantList values;
};

// Empty filter fields add nothing, and `withBranch` false drops the branch even when it is set.
// With only an operator given, the result is "a.pdate >= ? and a.pdate < ? and a.actorname = ?"
// with three values, in that order.
Condition conditionOf(const LedgerFilter& f, bool withBranch)
{
    Condition c{QStringLiteral("a.pdate >= ? and a.pdate < ?"),
                {QDateTime(f.from, QTime(0, 0)), QDateTime(f.to.addDays(1), QTime(0, 0))}};
    // Only the fixed column name goes into the text; the value is always bound.
    const auto add = [&c](const char* column, const QString& value) {
        if (value.isEmpty())
            return;
        c.sql += QStringLiteral(" and a.%1 = ?").arg(QLatin1String(column));
        c.values << value;
    };
    add("actorname", f.actorName);
    add("zhname", f.account);
    if (withBranch)
        add("fdh", f.branch);
    return c;
}

struct GroupingRow {
    const char* name;
    const char* title;
};
// Kept in the order of Grouping: groupingTitle indexes it by the enum's value, and groupingNames
// lists it as it stands.
const GroupingRow groupings[] = {
    {"按操作员统计", "操作员"}, {"按帐户统计", "帐户"}, {"按项目统计", "项目"},
    {"按日统计", "日期"},       {"按月统计", "月份"},   {"按年统计", "年度"},
};

QString groupExpression(const db::Dialect& dialect, Grouping g)
{
    const QString day = dialect.dayText(QStringLiteral("a.pdate"));
    switch (g) {
    case Grouping::Operator: return QStringLiteral("a.actorname");
    case Grouping::Account: return QStringLiteral("a.zhname");
    case Grouping::Item: return QStringLiteral("a.sfkxm");
    case Grouping::Day: return day;
    // Month and year labels are cut from the dialect's day text by position. From text of the form
    // yyyy-MM-dd, characters 1–4 and 6–7 give "yyyy年MM月".
    case Grouping::Month: return QStringLiteral("substr(%1, 1, 4) || '年' || substr(%1, 6, 2) || '月'").arg(day);
    case Grouping::Year: return QStringLiteral("substr(%1, 1, 4) || '年'").arg(day);
    }
    return {};
}

}  // namespace

FilterChoices filterChoices(const QSqlDatabase& db)
{
    return {db::firstColumn(db, QStringLiteral("select ygname from gsyg order by ygname")),
            db::firstColumn(db, QStringLiteral("select zhname from gszh order by pid")),
            db::firstColumn(db, QStringLiteral("select fdname from gsfd order by pid"))};
}

LedgerFilter monthOf(const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1), {}, {}, {}};
}

QSqlQuery ledgerRows(const QSqlDatabase& db, const LedgerFilter& filter)
{
    const Condition c = conditionOf(filter, true);
    return db::browse(db,
                      QStringLiteral("select a.*, m.membername from actormoney a "
                                     "left join membercurlist m on m.memberno = a.memberno where ") +
                          c.sql + QStringLiteral(" order by a.pdate, a.actorname, a.pid"),
                      c.values);
}

// Sums row by row, reading each value through Money::fromDouble; with no matching row the count
// and both sums stay zero.
LedgerTotals ledgerTotals(const QSqlDatabase& db, const LedgerFilter& filter)
{
    const Condition c = conditionOf(filter, true);
    QSqlQuery q = db::exec(db, QStringLiteral("select a.skje, a.zcje from actormoney a where ") + c.sql, c.values);
    LedgerTotals t;
    while (q.next()) {
        ++t.rows;
        t.received += Money::fromDouble(q.value(0).toDouble());
        t.paidOut += Money::fromDouble(q.value(1).toDouble());
    }
    return t;
}

QStringList groupingNames()
{
    QStringList names;
    for (const GroupingRow& g : groupings)
        names << QString::fromUtf8(g.name);
    return names;
}

QString groupingTitle(Grouping grouping)
{
    return QString::fromUtf8(groupings[int(grouping)].title);
}

QSqlQuery ledgerStatistics(const QSqlDatabase& db, const LedgerFilter& filter, Grouping grouping)
{
    const Condition c = conditionOf(filter, false);
    const QString x = groupExpression(db::Dialect(db::engineOf(db)), grouping);
    return db::browse(db,
                      QStringLiteral("select %1 as grp, sum(a.skje) as skje, sum(a.zcje) as zcje from actormoney a where ")
                              .arg(x) +
                          c.sql + QStringLiteral(" group by %1 order by 1").arg(x),
                      c.values);
}

}  // namespace mc::ledger
