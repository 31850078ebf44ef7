#pragma once
// The member account query on the synthetic set: the list of one month and its statistics.

#include "bench.h"

namespace bench {

// Prints p50/p99 of the month's list and of each statistics grouping over it.
void measureQueries(const QSqlDatabase& db, const Options& options);

}  // namespace bench
