#pragma once
// 营业日报表 and 营业月报表: the money through the accounts, the consumption and what went onto
// cards, for a day (with a row per goods) or for each day of a business month. The rows are
// computed for the caller and kept by it, never in a table other workstations share.
//
// What each column counts, by the journal kinds the writers store:
//   帐户收入/支出 (zsr … otzc)  every ledger row, by account (现金 or the others)
//   消费次数 (xfcs)             vouchers: "消费" and "计次消费" entries
//   消费 (xfzje, xjxf, knxf, otxf) money of "消费" entries, by payment (现金, 卡内扣除, others)
//   卡内存入 (kncr)             money put on cards: "开户" and "存款"
//   计次卡消费次数 (xfjc)        uses of "计次消费"
//   计次卡存入次数 (crjc)        uses granted by "计次开户" and "计次续卡"
// A cancellation ("注销") and a withdrawal ("会员取款") are not consumption: the money paid back
// shows under 帐户支出 through its ledger row, and a count card's remaining uses never meet money.

#include "utils/money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mc::business {

struct ReportRow {
    QDate pdate;
    QString spname;  // the goods; "     当日合计" on the daily totals row, empty on monthly rows
    Money zsr, xjsr, otsr, zzc, xjzc, otzc;
    int xfcs = 0;
    Money xfzje, xjxf, knxf, otxf, kncr;
    double xfjc = 0;
    double crjc = 0;
};

inline const QString dayTotalName = QStringLiteral("     当日合计");

// The columns in the grid's order, as the report templates name them.
QStringList reportColumns();
// A column's value: dates as QDate, money as double at its exact decimal, counts as numbers.
QVariant valueOf(const ReportRow& row, const QString& column);

// The day's totals row, then one row per goods sold that day, by goods name. `branch` empty: all.
QList<ReportRow> dailyReport(const QSqlDatabase& db, const QDate& day, const QString& branch);

struct Period {
    QDate from;
    QDate to;
};
// The business month that starts on day `gzqsr` (0 taken as 1; past the month's end, its last
// day) of the given month.
Period businessMonth(int year, int month, int gzqsr);
// The period the monthly report opens on: the last business month that has begun and ended.
Period openingPeriod(const QDate& today, int gzqsr);
// The years offered: 2005 to next year.
QStringList yearChoices(const QDate& today);
// sysset.gzqsr of the account set.
int businessMonthStart(const QSqlDatabase& db);

// One row per day of the period, zeros included.
QList<ReportRow> monthlyReport(const QSqlDatabase& db, const Period& period, const QString& branch);

}  // namespace mc::business
