// categories: the consumption categories (xfclass). Without input it lists them; with
// {"categories": [{"xfclass", "jsgzuse"}]} it replaces the list, or changes nothing when an
// entry is refused.

#include "command.h"
#include "points_settings.h"

namespace mc::cli {

namespace {

QJsonObject listed(const QSqlDatabase& db)
{
    QJsonArray list;
    for (const sales::Category& c : sales::categories(db))
        list.append(QJsonObject{{QStringLiteral("xfclass"), c.xfclass}, {QStringLiteral("jsgzuse"), c.jsgzuse}});
    return {{QStringLiteral("categories"), list}};
}

Output categoriesCommand(const Input& input, const Session&, const QSqlDatabase& db)
{
    if (!input.has(QStringLiteral("categories")))
        return Output::success(listed(db));
    QList<sales::Category> list;
    for (const QJsonValue& v : input.list(QStringLiteral("categories"))) {
        const QJsonObject o = v.toObject();
        sales::Category c;
        c.xfclass = o.value(QStringLiteral("xfclass")).toString();
        if (o.contains(QStringLiteral("jsgzuse")))
            c.jsgzuse = o.value(QStringLiteral("jsgzuse")).toString();
        list << c;
    }
    const Done replaced = sales::replaceCategories(db, list);
    if (!replaced)
        return Output::failure(replaced);
    return Output::success(listed(db), replaced.message);
}

const Registration registration{{
    QStringLiteral("categories"),
    QStringLiteral("L2"),  // 消费类别设置
    {{QStringLiteral("categories"), KeyType::List, false,
      {{QStringLiteral("xfclass"), KeyType::Text, true}, {QStringLiteral("jsgzuse"), KeyType::Text}}}},
    {},
    categoriesCommand,
}};

}  // namespace

}  // namespace mc::cli
