// members: the member list of 会员管理. The search panel's keys — "memberno" (padded to the
// member-number width), "truecard", "membername" with "pinyin" (search the name's pinyin), the
// tree's "kind" or "cardno" — leave cancelled members out; "conditions", the combined query's
// [{"column", "op", "value", "join"}], lists exactly what they select. → "rows" and "count".

#include "command.h"
#include "json_rows.h"
#include "member_query.h"
#include "settings_cache.h"

#include <QSqlRecord>

namespace mc::cli {

namespace {

using members::MemberCondition;

Output membersCommand(const Input& input, const Session&, const QSqlDatabase& db)
{
    loadSettingsCache(db);
    members::MemberSearch search;
    search.memberno = input.text(QStringLiteral("memberno"));
    search.truecard = input.text(QStringLiteral("truecard"));
    search.name = input.text(QStringLiteral("membername"));
    search.pinyin = input.flag(QStringLiteral("pinyin"));
    search.kind = input.text(QStringLiteral("kind"));
    search.cardno = input.text(QStringLiteral("cardno"));
    if (input.has(QStringLiteral("conditions"))) {
        members::MemberConditions conditions;
        for (const QJsonValue& item : input.list(QStringLiteral("conditions"))) {
            const QJsonObject c = item.toObject();
            const QString join = c.value(QStringLiteral("join")).toString(QStringLiteral("and")).toLower();
            if (join != QStringLiteral("and") && join != QStringLiteral("or"))
                return Output::failure(QStringLiteral("join 只能是 and 或 or: ") + join);
            conditions << MemberCondition{c.value(QStringLiteral("column")).toString(),
                                          c.value(QStringLiteral("op")).toString(),
                                          c.value(QStringLiteral("value")).toString(),
                                          join == QStringLiteral("or") ? MemberCondition::Join::Or
                                                                       : MemberCondition::Join::And};
        }
        search.combined = conditions;
    }
    auto list = members::memberList(db, settings.memberws, search);
    if (!list)
        return Output::failure(list.message);
    QJsonArray rows;
    QSqlQuery& q = *list.value;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap row;
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toLower(), r.value(i));
        rows.append(rowToJson(row, "membercurlist"));
    }
    return Output::success({{QStringLiteral("rows"), rows}, {QStringLiteral("count"), rows.size()}});
}

const Registration registration{{
    QStringLiteral("members"),
    QStringLiteral("N9"),  // 会员管理
    {{QStringLiteral("memberno"), KeyType::Text},
     {QStringLiteral("truecard"), KeyType::Text},
     {QStringLiteral("membername"), KeyType::Text},
     {QStringLiteral("pinyin"), KeyType::Bool},
     {QStringLiteral("kind"), KeyType::Text},
     {QStringLiteral("cardno"), KeyType::Text},
     {QStringLiteral("conditions"),
      KeyType::List,
      false,
      {{QStringLiteral("column"), KeyType::Text, true},
       {QStringLiteral("op"), KeyType::Text, true},
       {QStringLiteral("value"), KeyType::Text, true},
       {QStringLiteral("join"), KeyType::Text}}}},
    {},
    membersCommand,
}};

}  // namespace

}  // namespace mc::cli
