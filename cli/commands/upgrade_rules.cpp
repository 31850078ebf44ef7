// upgrade-rules: the automatic upgrade rules. {"action": "list"} → the rules with class names;
// "add" with cardno, sjhcardno, sjjf, clearjf (and pid to change a rule) → the rule's pid;
// "delete" with pid.

#include "command.h"
#include "upgrade_rules.h"

#include <QJsonArray>

namespace mc::cli {

namespace {

// Reads the columns by position, 0 to 8, so this order must match the select inside
// upgradeRuleList.
QJsonArray rules(const QSqlDatabase& db)
{
    QJsonArray out;
    QSqlQuery q = members::upgradeRuleList(db);
    while (q.next())
        out.append(QJsonObject{{QStringLiteral("pid"), q.value(0).toLongLong()},
                               {QStringLiteral("cardno"), q.value(1).toString()},
                               {QStringLiteral("cardname"), q.value(2).toString()},
                               {QStringLiteral("classname"), q.value(3).toString()},
                               {QStringLiteral("sjhcardno"), q.value(4).toString()},
                               {QStringLiteral("sjhcardname"), q.value(5).toString()},
                               {QStringLiteral("sjhclassname"), q.value(6).toString()},
                               {QStringLiteral("sjjf"), q.value(7).toLongLong()},
                               {QStringLiteral("clearjf"), q.value(8).toBool()}});
    return out;
}

Output run(const Input& input, const Session&, const QSqlDatabase& db)
{
    // "action" is required and has no default; its text is matched exactly.
    const QString action = input.text(QStringLiteral("action"));
    if (action == QStringLiteral("list"))
        return Output::success({{QStringLiteral("rules"), rules(db)}});
    if (action == QStringLiteral("add")) {
        // "sjjf" is narrowed from the input's integer to int. "clearjf" comes from the Bool flag.
        const members::UpgradeRuleInput in{input.text(QStringLiteral("cardno")), input.text(QStringLiteral("sjhcardno")),
                                           int(input.integer(QStringLiteral("sjjf"))), input.flag(QStringLiteral("clearjf"))};
        // With "pid" the call targets that existing rule; without it, nullopt is passed so a new
        // rule is saved.
        const auto saved = members::saveUpgradeRule(
            db, in, input.has(QStringLiteral("pid")) ? std::optional<qint64>(input.integer(QStringLiteral("pid"))) : std::nullopt);
        if (!saved)
            return Output::failure(saved);
        // Answers with the saved rule's pid together with the refreshed list, so the caller need
        // not list again.
        return Output::success({{QStringLiteral("pid"), saved.value}, {QStringLiteral("rules"), rules(db)}}, saved.message);
    }
    if (action == QStringLiteral("delete")) {
        // "pid" is optional in the registration, so delete checks for it itself and reports the
        // "pid" key.
        if (!input.has(QStringLiteral("pid")))
            return Output::failure(QStringLiteral("请选择记录"), QStringLiteral("pid"));
        const auto deleted = members::deleteUpgradeRule(db, input.integer(QStringLiteral("pid")));
        if (!deleted)
            return Output::failure(deleted);
        return Output::success({{QStringLiteral("rules"), rules(db)}});
    }
    // Any other action text fails and reports the "action" key.
    return Output::failure(QStringLiteral("action 应为 list、add 或 delete"), QStringLiteral("action"));
}

// Only "action" is required; which keys each action needs is checked inside run or by the save and
// delete calls.
const Registration registration{{
    QStringLiteral("upgrade-rules"),
    QStringLiteral("J2"),  // 积分设置 › 会员卡积分升级设置
    {{QStringLiteral("action"), KeyType::Text, true},
     {QStringLiteral("pid"), KeyType::Integer},
     {QStringLiteral("cardno"), KeyType::Text},
     {QStringLiteral("sjhcardno"), KeyType::Text},
     {QStringLiteral("sjjf"), KeyType::Integer},
     {QStringLiteral("clearjf"), KeyType::Bool}},
    {},
    run,
}};

}  // namespace

}  // namespace mc::cli
