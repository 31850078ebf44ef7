/*
 * Builds the daily and monthly business reports from the money ledger actormoney and the journal
 * memberxx. Both start from rows keyed by day; addByDay adds the ledger summed by account and the
 * journal entries with iszf false and issk true summed by kind and payment, splitting each amount
 * into cash, card and other columns. The daily report then adds one row per goods name from the
 * day's voucher items, and the monthly report gives one row per day of a business month whose
 * start day gzqsr comes from sysset.
 */
#include "business_reports.h"

#include "database.h"
#include "dialect.h"

#include <QHash>
#include <QMap>

namespace mc::business {

namespace {

using db::exec;

// Account and payment names are compared exactly; any other name counts under the ot columns.
const QString cash = QStringLiteral("现金");
const QString fromCard = QStringLiteral("卡内扣除");

ReportRow rowOf(const QDate& day, const QString& spname)
{
    ReportRow row;
    row.pdate = day;
    row.spname = spname;
    return row;
}

Money money(const QVariant& v)
{
    return Money::fromDouble(v.toDouble());
}

// The half-open range of whole days and the branch, as bound values.
struct Range {
    QString sql;
    QVariantList values;
};
// The end bound is midnight after `to`, so every time on the last day is included: from = to = day
// D gives [D 00:00, D+1 00:00).
Range rangeOf(const QString& dateColumn, const QString& branchColumn, const QDate& from, const QDate& to,
              const QString& branch)
{
    Range r{QStringLiteral("%1 >= ? and %1 < ?").arg(dateColumn),
            {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))}};
    // An empty branch means all branches and adds no condition.
    if (!branch.isEmpty()) {
        r.sql += QStringLiteral(" and %1 = ?").arg(branchColumn);
        r.values << branch;
    }
    return r;
}

// Each amount goes to the total and to exactly one of the cash or other columns, so xjsr + otsr
// always equals zsr and xjzc + otzc equals zzc.
void addMoney(ReportRow& row, const QString& account, Money sk, Money zc)
{
    row.zsr += sk;
    row.zzc += zc;
    if (account == cash) {
        row.xjsr += sk;
        row.xjzc += zc;
    } else {
        row.otsr += sk;
        row.otzc += zc;
    }
}

void addConsumption(ReportRow& row, const QString& jkfs, Money xf)
{
    row.xfzje += xf;
    if (jkfs == cash)
        row.xjxf += xf;
    else if (jkfs == fromCard)
        row.knxf += xf;
    else
        row.otxf += xf;
}

// One group of journal entries (kind, payment): sums of xfje and ckje and the entries counted.
void addEntries(ReportRow& row, const QString& zmfs, const QString& jkfs, const QVariant& xf, const QVariant& cr,
                int entries)
{
    // Both consumption kinds add to xfcs, but count consumption adds its xfje sum as uses in xfjc,
    // not as money; kinds not listed here are ignored.
    if (zmfs == QStringLiteral("消费")) {
        row.xfcs += entries;
        addConsumption(row, jkfs, money(xf));
    } else if (zmfs == QStringLiteral("计次消费")) {
        row.xfcs += entries;
        row.xfjc += xf.toDouble();
    } else if (zmfs == QStringLiteral("开户") || zmfs == QStringLiteral("存款")) {
        row.kncr += money(cr);
    } else if (zmfs == QStringLiteral("计次开户") || zmfs == QStringLiteral("计次续卡")) {
        row.crjc += cr.toDouble();
    }
}

// Ledger and journal groups of the period, by day, into rows keyed by their day.
void addByDay(const QSqlDatabase& db, const Period& p, const QString& branch, QMap<QDate, ReportRow>& rows)
{
    const db::Dialect dialect(db::engineOf(db));
    // Groups whose day has no seeded row are dropped, so only the days the caller prepared are
    // filled.
    const auto dayRow = [&rows](const QVariant& dayText) -> ReportRow* {
        // The day text is parsed as yyyy-MM-dd; any other form gives an invalid date that matches
        // no row.
        const auto it = rows.find(QDate::fromString(dayText.toString(), QStringLiteral("yyyy-MM-dd")));
        return it == rows.end() ? nullptr : &it.value();
    };
    const QString ledgerDay = dialect.dayText(QStringLiteral("pdate"));
    const Range l = rangeOf(QStringLiteral("pdate"), QStringLiteral("fdh"), p.from, p.to, branch);
    QSqlQuery ledger = exec(db,
                            QStringLiteral("select %1, zhname, sum(skje), sum(zcje) from actormoney where %2 "
                                           "group by %1, zhname")
                                .arg(ledgerDay, l.sql),
                            l.values);
    while (ledger.next())
        if (ReportRow* row = dayRow(ledger.value(0)))
            addMoney(*row, ledger.value(1).toString(), money(ledger.value(2)), money(ledger.value(3)));

    const QString entryDay = dialect.dayText(QStringLiteral("skdate"));
    const Range e = rangeOf(QStringLiteral("skdate"), QStringLiteral("fdh"), p.from, p.to, branch);
    QSqlQuery entries = exec(db,
                             QStringLiteral("select %1, zmfs, jkfs, sum(xfje), sum(ckje), count(*) from memberxx "
                                            "where iszf = ? and issk = ? and %2 group by %1, zmfs, jkfs")
                                 .arg(entryDay, e.sql),
                             QVariantList{false, true} + e.values);
    while (entries.next())
        if (ReportRow* row = dayRow(entries.value(0)))
            addEntries(*row, entries.value(1).toString(), entries.value(2).toString(), entries.value(3),
                       entries.value(4), entries.value(5).toInt());
}

}  // namespace

QStringList reportColumns()
{
    return {QStringLiteral("pdate"), QStringLiteral("spname"), QStringLiteral("zsr"),   QStringLiteral("xjsr"),
            QStringLiteral("otsr"),  QStringLiteral("zzc"),    QStringLiteral("xjzc"),  QStringLiteral("otzc"),
            QStringLiteral("xfcs"),  QStringLiteral("xfzje"),  QStringLiteral("xjxf"),  QStringLiteral("knxf"),
            QStringLiteral("otxf"),  QStringLiteral("kncr"),   QStringLiteral("xfjc"),  QStringLiteral("crjc")};
}

QVariant valueOf(const ReportRow& r, const QString& c)
{
    static const QHash<QString, Money ReportRow::*> amounts = {
        {QStringLiteral("zsr"), &ReportRow::zsr},     {QStringLiteral("xjsr"), &ReportRow::xjsr},
        {QStringLiteral("otsr"), &ReportRow::otsr},   {QStringLiteral("zzc"), &ReportRow::zzc},
        {QStringLiteral("xjzc"), &ReportRow::xjzc},   {QStringLiteral("otzc"), &ReportRow::otzc},
        {QStringLiteral("xfzje"), &ReportRow::xfzje}, {QStringLiteral("xjxf"), &ReportRow::xjxf},
        {QStringLiteral("knxf"), &ReportRow::knxf},   {QStringLiteral("otxf"), &ReportRow::otxf},
        {QStringLiteral("kncr"), &ReportRow::kncr}};
    if (const auto it = amounts.constFind(c); it != amounts.cend())
        return (r.*(it.value())).toDouble();
    if (c == QStringLiteral("pdate"))
        return r.pdate;
    if (c == QStringLiteral("spname"))
        return r.spname;
    if (c == QStringLiteral("xfcs"))
        return r.xfcs;
    if (c == QStringLiteral("xfjc"))
        return r.xfjc;
    if (c == QStringLiteral("crjc"))
        return r.crjc;
    return {};
}

QList<ReportRow> dailyReport(const QSqlDatabase& db, const QDate& day, const QString& branch)
{
    QMap<QDate, ReportRow> totals;
    // The daily report's first row is the day's total, named dayTotalName and filled by addByDay.
    totals[day] = rowOf(day, dayTotalName);
    addByDay(db, {day, day}, branch, totals);
    // totals holds only that one key, so first() is the total row.
    QList<ReportRow> rows{totals.first()};

    // The goods of the day's vouchers, by name: money by payment, uses of count cards.
    const Range g = rangeOf(QStringLiteral("m.skdate"), QStringLiteral("p.fdh"), day, day, branch);
    // count(distinct m.xfdh) counts vouchers, so one voucher listing the same goods on two lines
    // counts once in its group.
    QSqlQuery goods = exec(db,
                           QStringLiteral("select p.spname, m.zmfs, m.jkfs, sum(p.spzj), sum(p.spnum), "
                                          "count(distinct m.xfdh) from xfsp p join memberxx m on m.xfdh = p.xfno "
                                          "where m.iszf = ? and m.issk = ? and m.zmfs in ('消费', '计次消费') and ") +
                               g.sql + QStringLiteral(" group by p.spname, m.zmfs, m.jkfs order by p.spname, m.zmfs, m.jkfs"),
                           QVariantList{false, true} + g.values);
    while (goods.next()) {
        const QString name = goods.value(0).toString();
        // Rows arrive sorted by goods name, so a new row starts when the name changes and several
        // kind or payment groups of one name sum into one row; the size check keeps the first
        // goods from merging into the total row.
        if (rows.size() == 1 || rows.last().spname != name)
            rows.append(rowOf(day, name));
        ReportRow& row = rows.last();
        row.xfcs += goods.value(5).toInt();
        if (goods.value(1).toString() == QStringLiteral("计次消费"))
            row.xfjc += goods.value(4).toDouble();
        else
            addConsumption(row, goods.value(2).toString(), money(goods.value(3)));
    }
    return rows;
}

Period businessMonth(int year, int month, int gzqsr)
{
    // A start past the month's end falls on its last day; the period ends where the next begins.
    const auto startOf = [gzqsr](const QDate& anyDay) {
        // The start day is clamped to the month: gzqsr 31 in a 30-day month gives the 30th.
        return QDate(anyDay.year(), anyDay.month(), qBound(1, gzqsr, anyDay.daysInMonth()));
    };
    const QDate from = startOf(QDate(year, month, 1));
    // The end is the day before next month's start: gzqsr 26 for month 3 gives the 26th of month 3
    // to the 25th of month 4.
    return {from, startOf(QDate(year, month, 1).addMonths(1)).addDays(-1)};
}

Period openingPeriod(const QDate& today, int gzqsr)
{
    const Period current = businessMonth(today.year(), today.month(), gzqsr);
    // Picks the last complete business month. With gzqsr 26 and today the 10th of month 5, the
    // current start is the 26th of month 5, today is before it, so going back two months gives the
    // 26th of month 3 to the 25th of month 4.
    const QDate start = current.from.addMonths(today >= current.from ? -1 : -2);
    return businessMonth(start.year(), start.month(), gzqsr);
}

QStringList yearChoices(const QDate& today)
{
    QStringList years;
    // From 2005 up to and including next year.
    for (int y = 2005; y <= today.year() + 1; ++y)
        years << QString::number(y);
    return years;
}

int businessMonthStart(const QSqlDatabase& db)
{
    const int gzqsr = db::scalar(db, QStringLiteral("select gzqsr from sysset")).toInt();
    // A missing or non-positive setting reads as 0 or less and falls back to 1, the calendar
    // month.
    return gzqsr <= 0 ? 1 : gzqsr;
}

QList<ReportRow> monthlyReport(const QSqlDatabase& db, const Period& period, const QString& branch)
{
    QMap<QDate, ReportRow> byDay;
    // Every day of the period gets a row, so days with no movement show zeros; QMap keeps the rows
    // in date order for values().
    for (QDate d = period.from; d <= period.to; d = d.addDays(1))
        byDay[d] = rowOf(d, {});
    addByDay(db, period, branch, byDay);
    return byDay.values();
}

}  // namespace mc::business
