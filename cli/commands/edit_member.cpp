// edit-member: 会员信息编辑. The member by "memberno" or "card"; the columns the edit window edits,
// each optional (a key left out keeps the stored value), custom fields by column name, and
// "password" (left out or empty: the stored password stays). → the member row as saved.

#include "member_edit.h"
#include "member_key.h"

#include <algorithm>

namespace mc::cli {

namespace {

using members::MemberEditInput;

const std::pair<const char*, QString MemberEditInput::*> textColumns[] = {
    {"membername", &MemberEditInput::membername}, {"sex", &MemberEditInput::sex},
    {"sfzh", &MemberEditInput::sfzh},             {"gzdw", &MemberEditInput::gzdw},
    {"txdz", &MemberEditInput::txdz},             {"yzbm", &MemberEditInput::yzbm},
    {"movetel", &MemberEditInput::movetel},       {"jttel", &MemberEditInput::jttel},
    {"worktel", &MemberEditInput::worktel},       {"workcz", &MemberEditInput::workcz},
    {"memberphoto", &MemberEditInput::memberphoto}, {"rhjsr", &MemberEditInput::rhjsr},
    {"password", &MemberEditInput::password},
};

QList<Key> editKeys()
{
    QList<Key> keys = {{QStringLiteral("memberno"), KeyType::Text}, {QStringLiteral("card"), KeyType::Text},
                       {QStringLiteral("birthday"), KeyType::Date}};
    for (const auto& [column, field] : textColumns)
        keys.append({QLatin1String(column), KeyType::Text});
    return keys;
}

bool isCommandKey(const QString& key)
{
    static const QList<Key> keys = editKeys();
    return std::any_of(keys.cbegin(), keys.cend(), [&](const Key& k) { return k.name == key; });
}

Output editCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    loadSettingsCache(db);
    auto in = members::editValues(db, memberKeyOf(input));
    if (!in)
        return Output::failure(members::noSuchMember);
    for (const auto& [column, field] : textColumns)
        if (input.has(QLatin1String(column)))
            (*in).*field = input.text(QLatin1String(column));
    if (input.has(QStringLiteral("birthday")))
        in->birthday = input.date(QStringLiteral("birthday")).date();
    for (const QString& key : input.keys())
        if (!isCommandKey(key))
            in->custom.insert(key, input.value(key).toVariant().toString());
    return memberOutput(members::editMember(db, session, *in));
}

const Registration registration{{
    QStringLiteral("edit-member"),
    QStringLiteral("N9"),  // 会员管理
    editKeys(),
    {memberKeyNames},
    editCommand,
    true,
}};

}  // namespace

}  // namespace mc::cli
