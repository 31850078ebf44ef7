/*
 * Exposes every NamedQuery as two commands, query and statistics, chosen by the input's name key.
 * The two registrations carry only the outer keys and a selector. selectQuery finds the query, and
 * commandFor builds and caches a Command whose keys are name plus the query's own keys, so the
 * later key check validates those. Its run produces a QueryGrid, which gridJson turns into
 * columns, titles, rows, count and footer.
 */
#include "named_queries.h"

#include "database.h"

#include <QJsonArray>
#include <QMap>

namespace mc::cli {

// Built once on first use; its order is the order used in the "available queries" message.
const QList<NamedQuery>& namedQueries()
{
    static const QList<NamedQuery> table = {
        memberAccountQuery(),
        memberInfoQuery(),
        goodsSalesQuery(),
        pointsQuery(),
    };
    return table;
}

namespace {

using Kind = QueryColumn::Kind;

// Invalid and null values become null for every kind. Money values pass through Money::fromDouble,
// so they carry Money's precision. Dates keep only yyyy-MM-dd and drop the time. Text falls
// through to toString.
QJsonValue jsonOf(const QVariant& v, Kind kind)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (kind) {
    case Kind::Money:
        return Money::fromDouble(v.toDouble()).toDouble();
    case Kind::Count:
        return v.toDouble();
    case Kind::Date:
        return db::toDateTime(v).toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::Bool:
        return v.toBool();
    case Kind::Text:
        break;
    }
    return v.toString();
}

// A computed column receives the whole record, so it can combine several fields.
QVariant valueOf(const QueryColumn& c, const QSqlRecord& r)
{
    return c.compute ? c.compute(r) : r.value(c.column);
}

const NamedQuery* findQuery(const QString& name)
{
    for (const NamedQuery& q : namedQueries())
        if (q.name == name)
            return &q;
    return nullptr;
}

QStringList queryNames()
{
    QStringList names;
    for (const NamedQuery& q : namedQueries())
        names << q.name;
    return names;
}

// The command a named query stands for, made once per query and command.
const Command* commandFor(const NamedQuery& q, bool statistics)
{
    // Commands are cached so that the pointer returned to main stays usable; QMap keeps existing
    // elements in place when new ones are inserted.
    static QMap<QString, Command> made;
    // The prefix keeps the query and statistics commands for the same query apart, for example
    // "query X" and "statistics X".
    const QString key = (statistics ? QStringLiteral("statistics ") : QStringLiteral("query ")) + q.name;
    if (const auto it = made.constFind(key); it != made.constEnd())
        return &*it;
    Command c;
    c.name = statistics ? QStringLiteral("statistics") : QStringLiteral("query");
    c.menuItem = q.menuItem;
    // name is listed again in the command's keys so that checking the chosen command accepts it.
    c.keys = QList<Key>{{QStringLiteral("name"), KeyType::Text, true}} + q.keys;
    if (statistics) {
        c.keys << Key{QStringLiteral("group"), KeyType::Text, true};
        c.run = [q](const Input& input, const Session& session, const QSqlDatabase& db) -> Output {
            // group must equal one of the query's groupings texts exactly; its position n picks
            // the grouping passed to q.groups.
            const int n = int(q.groupings.indexOf(input.text(QStringLiteral("group"))));
            if (n < 0)
                return Output::failure(QStringLiteral("请选择统计类型"));
            const GridOutput grid = q.groups(input, session, db, n);
            return grid ? Output::success(gridJson(grid.value)) : Output::failure(grid.message);
        };
    } else {
        c.run = [q](const Input& input, const Session& session, const QSqlDatabase& db) -> Output {
            const GridOutput grid = q.rows(input, session, db);
            return grid ? Output::success(gridJson(grid.value)) : Output::failure(grid.message);
        };
    }
    return &*made.insert(key, std::move(c));
}

Result<const Command*> selectQuery(const QJsonObject& input, bool statistics)
{
    const QString command = statistics ? QStringLiteral("statistics") : QStringLiteral("query");
    // The name type is checked here because select runs before checkInput, so the declared key has
    // not yet been enforced.
    if (!input.value(QStringLiteral("name")).isString())
        return Result<const Command*>::failure(QStringLiteral("命令 %1 缺少键 name").arg(command));
    const QString name = input.value(QStringLiteral("name")).toString();
    const NamedQuery* q = findQuery(name);
    // A query without groupings is refused for statistics with the same unknown-query message and
    // list.
    if (!q || (statistics && q->groupings.isEmpty()))
        return Result<const Command*>::failure(
            QStringLiteral("未知的查询 %1；可用的查询：%2").arg(name, queryNames().join(QStringLiteral("、"))));
    return Result<const Command*>::success(commandFor(*q, statistics));
}

const Registration queryRegistration{{
    QStringLiteral("query"),
    {},
    {{QStringLiteral("name"), KeyType::Text, true}},
    {},
    {},
    false,
    [](const QJsonObject& input) { return selectQuery(input, false); },
}};

const Registration statisticsRegistration{{
    QStringLiteral("statistics"),
    {},
    {{QStringLiteral("name"), KeyType::Text, true}, {QStringLiteral("group"), KeyType::Text, true}},
    {},
    {},
    false,
    [](const QJsonObject& input) { return selectQuery(input, true); },
}};

}  // namespace

// Hidden columns are left out of columns and titles but still appear in every row object. Each
// summed column is added up as Money over all rows, hidden or not, and stored in footer under its
// column name. For example, rows of 1.10 and 2.20 give a footer of 3.30. count is the number of
// rows.
QJsonObject gridJson(const QueryGrid& grid)
{
    QJsonArray columns;
    QJsonArray titles;
    QJsonObject footer;
    for (const QueryColumn& c : grid.columns) {
        if (!c.hidden) {
            columns.append(c.column);
            titles.append(c.title);
        }
        if (c.summed) {
            Money sum;
            for (const QSqlRecord& r : grid.rows)
                sum += Money::fromDouble(valueOf(c, r).toDouble());
            footer.insert(c.column, jsonOf(sum.toDouble(), c.kind));
        }
    }
    QJsonArray rows;
    for (const QSqlRecord& r : grid.rows) {
        QJsonObject row;
        for (const QueryColumn& c : grid.columns)
            row.insert(c.column, jsonOf(valueOf(c, r), c.kind));
        rows.append(row);
    }
    return {{QStringLiteral("columns"), columns},
            {QStringLiteral("titles"), titles},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("count"), rows.size()},
            {QStringLiteral("footer"), footer}};
}

}  // namespace mc::cli
