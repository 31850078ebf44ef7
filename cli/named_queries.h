#pragma once
// The query windows as commands. `query` lists the rows of a named query with the sums of its
// summed columns, `statistics` its groups for a named grouping:
//
//     membercard-cli … query '{"name": "member-account", "from": "2026-12-01", "memberno": "12"}'
//     membercard-cli … statistics '{"name": "member-account", "group": "按日统计"}'
//
// A named query is one entry of the table in named_queries.cpp: its name, the menu item whose
// permission applies, its filter keys, and the functions that hand the filter to its service and
// return the service's rows with their column description (query_columns.h).

#include "command.h"
#include "query_columns.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>

#include <functional>

namespace mc::cli {

// What a query or statistics service gave: the rows and how to show them.
struct QueryGrid {
    QueryColumns columns;
    QList<QSqlRecord> rows;
};
using GridOutput = Result<QueryGrid>;

struct NamedQuery {
    QString name;      // "member-account"
    QString menuItem;  // the window's menu item
    QList<Key> keys;   // the filter keys, the same for query and statistics
    std::function<GridOutput(const Input&, const Session&, const QSqlDatabase&)> rows;
    QStringList groupings;  // the names `group` takes, in the window's order
    // The groups of grouping `n` (its position in `groupings`).
    std::function<GridOutput(const Input&, const Session&, const QSqlDatabase&, int n)> groups;
};

// The queries the commands know.
const QList<NamedQuery>& namedQueries();

// The entries, each defined beside the service it calls (cli/queries/).
NamedQuery memberAccountQuery();
NamedQuery memberInfoQuery();
NamedQuery goodsSalesQuery();
NamedQuery pointsQuery();

// A grid as the commands output it: `columns` and `titles` of the shown columns, `rows` (every
// described column by name: money and counts as numbers, dates as "yyyy-MM-dd", yes/no as
// true/false), `count`, and `footer` with the sum of each summed column.
QJsonObject gridJson(const QueryGrid& grid);

}  // namespace mc::cli
