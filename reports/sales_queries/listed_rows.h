#pragma once
// What a query list hands back: its rows, computed columns included as fields, and the exact
// sums of the columns its footer sums.

#include "utils/money.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QString>

#include <utility>

namespace mc::reports {

struct ListedRows {
    QList<QSqlRecord> rows;
    QList<std::pair<QString, mc::Money>> sums;  // column and its sum, in the order of the columns

    mc::Money sum(const QString& column) const
    {
        for (const auto& [name, total] : sums)
            if (name == column)
                return total;
        return {};
    }
};

// The sums of `columns` over `rows`, read as money (quantities add exactly the same way).
QList<std::pair<QString, mc::Money>> columnSums(const QList<QSqlRecord>& rows, const QStringList& columns);

}  // namespace mc::reports
