// reminders: the members a reminder window lists → their rows with the class name.

#include "command.h"
#include "json_rows.h"
#include "reminder_lists.h"

#include <QJsonArray>
#include <QSqlRecord>

namespace mc::cli {

namespace {

// Looks up the reminder kind from a fixed name table, fills in a default window number when none
// is given, and runs the reminder query at the session's current time. Each row is then converted
// through rowToJson with the "membercurlist" table, and the class name is attached on its own.
Output list(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const QString name = input.text(QStringLiteral("kind"));
    const QList<std::pair<QString, Reminder>> kinds = {{QStringLiteral("birthday"), Reminder::Birthday},
                                                       {QStringLiteral("expiry"), Reminder::Expiry},
                                                       {QStringLiteral("lowbalance"), Reminder::LowBalance},
                                                       {QStringLiteral("points"), Reminder::Points}};
    // Linear search with an exact, case-sensitive match on the text, so an empty or misspelt kind
    // fails and reports the "kind" key.
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == name; });
    if (kind == kinds.end())
        return Output::failure(QStringLiteral("kind 应为 birthday、expiry、lowbalance 或 points"), QStringLiteral("kind"));
    // A given number overrides the kind's default from reminderNumber. The value actually used is
    // echoed back, so the caller sees which window was applied.
    const double n = input.has(QStringLiteral("number")) ? input.number(QStringLiteral("number"))
                                                          : messages::reminderNumber(kind->second);
    QSqlQuery q = messages::reminderList(db, kind->second, n, session.now);
    QJsonArray members;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        // The "cardname" column is kept out of the map given to rowToJson and inserted afterwards
        // as a plain string, so the "membercurlist" conversion never sees it.
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i) != QStringLiteral("cardname"))
                row.insert(r.fieldName(i), r.value(i));
        QJsonObject member = rowToJson(row, "membercurlist");
        member.insert(QStringLiteral("cardname"), q.value(QStringLiteral("cardname")).toString());
        members.append(member);
    }
    return Output::success({{QStringLiteral("number"), n}, {QStringLiteral("members"), members}});
}

// Only "kind" is required. The empty list means no group rule ties these keys together.
const Registration registration{{
    QStringLiteral("reminders"),
    QStringLiteral("T4"),  // 查询与统计 › 会员生日提醒
    {{QStringLiteral("kind"), KeyType::Text, true}, {QStringLiteral("number"), KeyType::Number}},
    {},
    list,
}};

}  // namespace

}  // namespace mc::cli
