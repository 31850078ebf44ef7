#pragma once
// The column description of a query grid, without widgets: the services of the query windows
// give it with their rows, so the window and the command program show the same columns under the
// same titles (frame/ui/query_kit.h shows them in a grid).

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>

namespace mc {

struct QueryColumn {
    enum class Kind {
        Text,
        Money,  // "0.00"; summed exactly
        Date,   // "yyyy-MM-dd"
        Bool,   // "√" or empty
        Count,  // quantities and counts: "2", "2.5"
    };
    QString column;  // the statement's column name, or the name of a computed column
    // The title; "upper|lower" titles share the upper part with their neighbours.
    QString title;
    Kind kind = Kind::Text;
    bool summed = false;
    bool hidden = false;
    // A column the statement does not give: its value from the statement's row.
    std::function<QVariant(const QSqlRecord&)> compute = {};
};
using QueryColumns = QList<QueryColumn>;

}  // namespace mc
