// members: the member list of 会员管理. The search panel's keys — "memberno" (padded to the
// member-number width), "truecard", "membername" with "pinyin" (search the name's pinyin), the
// tree's "kind" or "cardno" — leave cancelled members out; "conditions", the combined query's
// [{"column", "op", "value", "join"}], lists exactly what they select. → "rows" and "count".

#include "command.h"
#include "json_rows.h"
#include "member_conditions_io.h"
#include "member_query.h"
#include "settings_cache.h"

#include <QSqlRecord>

namespace mc::cli {

namespace {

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
        const auto conditions = conditionsOf(input);
        if (!conditions)
            return Output::failure(conditions.message);
        search.combined = conditions.value;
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
     conditionsKey()},
    {},
    membersCommand,
}};

}  // namespace

}  // namespace mc::cli
