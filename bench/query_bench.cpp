#include "query_bench.h"

#include "member_account_query.h"
#include "synthetic_set.h"

#include <algorithm>

namespace bench {

void measureQueries(const QSqlDatabase& db, const Options& o)
{
    // The vouchers run over the 180 days after the members joined: query the month in the middle.
    const mc::queries::AccountFilter month = mc::queries::monthOf(joinedAt().date().addDays(90));
    const int rounds = std::min(o.ops, 10);
    const auto timed = [rounds](const QString& label, const std::function<int()>& step) {
        int rows = 0;
        const std::vector<qint64> ns = timeEach(rounds, [&](int) { rows = step(); });
        say(QStringLiteral("%1: p50 %2 ms, p99 %3 ms over %4 calls, %5 rows")
                .arg(label)
                .arg(quantileMs(ns, 0.5), 0, 'f', 1)
                .arg(quantileMs(ns, 0.99), 0, 'f', 1)
                .arg(rounds)
                .arg(rows));
    };
    const QString period = month.from.toString(QStringLiteral("yyyy-MM"));
    // What the operator waits for: the footer figures and the first page of the grid.
    timed(QStringLiteral("member account query ") + period + QStringLiteral(" first page + footer"), [&] {
        if (!mc::queries::accountTotals(db, 8, month))
            return 0;
        return int(mc::queries::accountPage(db, 8, month, 0, 1000).value.size());
    });
    // What a title click, print or export waits for (and the query command).
    timed(QStringLiteral("member account query ") + period + QStringLiteral(" full read (all rows)"),
          [&] { return int(mc::queries::accountRows(db, 8, month).value.size()); });
    const QStringList names = mc::queries::accountGroupingNames();
    for (int g = 0; g < names.size(); ++g)
        timed(QStringLiteral("member account statistics ") + period + u' ' + names[g], [&] {
            return int(mc::queries::accountStatistics(db, 8, month, mc::queries::AccountGrouping(g)).value.size());
        });
}

}  // namespace bench
