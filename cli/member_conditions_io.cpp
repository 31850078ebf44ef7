/*
 * Declares the conditions list key and turns its items into member conditions, kept in input
 * order.
 */
#include "member_conditions_io.h"

namespace mc::cli {

Key conditionsKey()
{
    return {QStringLiteral("conditions"),
            KeyType::List,
            false,
            {{QStringLiteral("column"), KeyType::Text, true},
             {QStringLiteral("op"), KeyType::Text, true},
             {QStringLiteral("value"), KeyType::Text, true},
             {QStringLiteral("join"), KeyType::Text}}};
}

// A missing join defaults to "and", and the comparison ignores case, so "OR" is accepted. Any
// other join refuses the whole list. column, op and value are passed on as text without checks
// here. An absent or empty list succeeds with no conditions.
Result<members::MemberConditions> conditionsOf(const Input& input)
{
    using members::MemberCondition;
    members::MemberConditions conditions;
    for (const QJsonValue& item : input.list(QStringLiteral("conditions"))) {
        const QJsonObject c = item.toObject();
        const QString join = c.value(QStringLiteral("join")).toString(QStringLiteral("and")).toLower();
        if (join != QStringLiteral("and") && join != QStringLiteral("or"))
            return Result<members::MemberConditions>::failure(QStringLiteral("join 只能是 and 或 or: ") + join);
        conditions << MemberCondition{c.value(QStringLiteral("column")).toString(), c.value(QStringLiteral("op")).toString(),
                                      c.value(QStringLiteral("value")).toString(),
                                      join == QStringLiteral("or") ? MemberCondition::Join::Or : MemberCondition::Join::And};
    }
    return Result<members::MemberConditions>::success(conditions);
}

}  // namespace mc::cli
