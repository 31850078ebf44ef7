// The named queries of 商品进销查询 (goods-sales) and 会员积分查询 (points).
//
// goods-sales: `from`, `to` (dates, default the current month), `spclass`, `spno`, `fdh`, and the
// conditions dialog's `kinds` (movement kinds, separated by "," or "、") and `conditions` (the
// combined member query: only the sales and exchanges of the members it selects). Its statistics
// total the same movements by goods or by class, as quantities or amounts.
//
// points: `from`, `to`, `memberno` (padded to the member-number width), `membername` or
// `memberpym`, `fdh`, and the dialog's `kinds` (kinds of points change) and `conditions`.

#include "goods_movements.h"
#include "member_conditions_io.h"
#include "named_queries.h"
#include "points_log.h"
#include "settings_cache.h"

namespace mc::cli {

namespace {

// The filter keys of a query as the services read them: the key checks of the command are done.
QJsonObject filterKeys(const Input& input, const QList<Key>& keys)
{
    QJsonObject object;
    for (const Key& k : keys)
        if (input.has(k.name))
            object.insert(k.name, input.value(k.name));
    return object;
}

GridOutput gridOf(const QueryColumns& columns, const Result<reports::ListedRows>& rows)
{
    return rows ? GridOutput::success({columns, rows.value.rows}) : GridOutput::failure(rows.message);
}

const QList<Key>& goodsKeys()
{
    static const QList<Key> keys = {{QStringLiteral("from"), KeyType::Date},   {QStringLiteral("to"), KeyType::Date},
                                    {QStringLiteral("spclass"), KeyType::Text}, {QStringLiteral("spno"), KeyType::Text},
                                    {QStringLiteral("fdh"), KeyType::Text},     {QStringLiteral("kinds"), KeyType::Text},
                                    conditionsKey()};
    return keys;
}

const QList<Key>& pointsKeys()
{
    static const QList<Key> keys = {{QStringLiteral("from"), KeyType::Date},     {QStringLiteral("to"), KeyType::Date},
                                    {QStringLiteral("memberno"), KeyType::Text}, {QStringLiteral("membername"), KeyType::Text},
                                    {QStringLiteral("memberpym"), KeyType::Text}, {QStringLiteral("fdh"), KeyType::Text},
                                    {QStringLiteral("kinds"), KeyType::Text},    conditionsKey()};
    return keys;
}

}  // namespace

NamedQuery goodsSalesQuery()
{
    return {
        QStringLiteral("goods-sales"),
        QStringLiteral("N14"),  // 商品进销查询
        goodsKeys(),
        [](const Input& input, const Session& session, const QSqlDatabase& db) {
            const auto f = reports::goodsMovementFilter(filterKeys(input, goodsKeys()), session.now.date());
            if (!f)
                return GridOutput::failure(f.message);
            return gridOf(reports::goodsMovementColumns(), reports::goodsMovements(db, f.value));
        },
        reports::goodsTotalsCaptions,
        [](const Input& input, const Session& session, const QSqlDatabase& db, int n) {
            const auto f = reports::goodsMovementFilter(filterKeys(input, goodsKeys()), session.now.date());
            if (!f)
                return GridOutput::failure(f.message);
            const auto g = reports::GoodsTotals(n);
            return gridOf(reports::goodsTotalsColumns(g), reports::goodsTotals(db, f.value, g));
        },
    };
}

NamedQuery pointsQuery()
{
    return {
        QStringLiteral("points"),
        QStringLiteral("J3"),  // 积分兑换查询
        pointsKeys(),
        [](const Input& input, const Session& session, const QSqlDatabase& db) {
            loadSettingsCache(db);
            const auto f = reports::pointsFilter(filterKeys(input, pointsKeys()), session.now.date());
            if (!f)
                return GridOutput::failure(f.message);
            return gridOf(reports::pointsLogColumns(), reports::pointsLog(db, settings.memberws, f.value));
        },
        {},  // the window has no statistics, so `statistics` names no grouping for it
        {},
    };
}

}  // namespace mc::cli
