#pragma once
// The member an operation of member management works on: found by its pid (the window's current
// row), its member number or its card number, with its row as the operation's result.

#include "result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace mc::members {

// Exactly one of the three is set.
struct MemberKey {
    qint64 pid = 0;
    QString memberno;
    QString card;
};

// Every membercurlist column of the member, by column name; nothing when there is no such
// member. The cash customer "0000" is not a member here. Throws db::DbError.
std::optional<QVariantMap> findMember(const QSqlDatabase& db, const MemberKey& key);

// Whether `typed` is the member's password: always for a member without one.
bool passwordMatches(const QVariantMap& member, const QString& typed);

// The refusal when no member answers the key.
inline const QString noSuchMember = QStringLiteral("无法找到该会员");
// The refusal of a password that does not match.
inline const QString wrongPassword = QStringLiteral("密码录入错误");

}  // namespace mc::members
