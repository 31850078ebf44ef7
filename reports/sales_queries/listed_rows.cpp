/*
 * Adds each named column over every row as Money, giving one pair per column in the given order. A
 * null or missing value counts as 0, and no rows give zero sums.
 */
#include "listed_rows.h"

namespace mc::reports {

QList<std::pair<QString, mc::Money>> columnSums(const QList<QSqlRecord>& rows, const QStringList& columns)
{
    QList<std::pair<QString, mc::Money>> sums;
    for (const QString& column : columns) {
        mc::Money total;
        for (const QSqlRecord& r : rows)
            total += mc::Money::fromDouble(r.value(column).toDouble());
        sums.append({column, total});
    }
    return sums;
}

}  // namespace mc::reports
