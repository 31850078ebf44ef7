/*
 * Times the daily report of the day 90 days after joinedAt and the monthly report of the business
 * month that contains it, with at most 50 and 10 rounds. It prints p50 and p99 for each and
 * returns the two medians.
 */
#include "report_bench.h"

#include "business_reports.h"
#include "synthetic_set.h"

#include <algorithm>

namespace bench {

ReportTimes measureReports(const QSqlDatabase& db, const Options& o)
{
    // The vouchers run over the 180 days after the members joined: report the middle of them.
    const QDate day = joinedAt().date().addDays(90);
    const mc::business::Period month = mc::business::businessMonth(day.year(), day.month(), 1);
    const auto timed = [](const QString& label, int rounds, const std::function<void(int)>& step) {
        const std::vector<qint64> ns = timeEach(rounds, step);
        const double p50 = quantileMs(ns, 0.5);
        say(QStringLiteral("%1: p50 %2 ms, p99 %3 ms over %4 calls").arg(label).arg(p50, 0, 'f', 2).arg(quantileMs(ns, 0.99), 0, 'f', 2).arg(rounds));
        return p50;
    };
    ReportTimes t;
    int rows = 0;
    t.dailyP50 = timed(QStringLiteral("daily report ") + day.toString(QStringLiteral("yyyy-MM-dd")), std::min(o.ops, 50),
                       [&](int) { rows = int(mc::business::dailyReport(db, day, {}).size()); });
    // The row count of the last call, sent to standard error as progress.
    progress(QStringLiteral("daily report rows: %1").arg(rows));
    t.monthlyP50 = timed(QStringLiteral("monthly report ") + month.from.toString(QStringLiteral("yyyy-MM")), std::min(o.ops, 10),
                         [&](int) { rows = int(mc::business::monthlyReport(db, month, {}).size()); });
    return t;
}

}  // namespace bench
