#pragma once
// The business reports on the synthetic set: a daily report of a day in the middle of the journal
// and the monthly report of the business month around it.

#include "bench.h"

namespace bench {

struct ReportTimes {
    double dailyP50 = 0;    // ms
    double monthlyP50 = 0;  // ms
};

// Prints p50/p99 of each and returns the medians for the summary line.
ReportTimes measureReports(const QSqlDatabase& db, const Options& options);

}  // namespace bench
