/*
 * Helpers shared by the commands that act on one existing member. They name the member, read the
 * IC card beforehand in card mode 2, supply the card writer used inside the save, and build the
 * member row returned afterwards.
 */
#include "member_operation_io.h"

#include "ic_card_io.h"
#include "json_rows.h"

namespace mc::cli {

QList<Key> memberKeys()
{
    return {{QStringLiteral("memberno"), KeyType::Text}, {QStringLiteral("card"), KeyType::Text}};
}

// A single group of memberno and card, returned next to memberKeys in a registration.
QList<QStringList> oneMember()
{
    return {{QStringLiteral("memberno"), QStringLiteral("card")}};
}

Result<int> memberOf(const Input& input, const QSqlDatabase& db)
{
    return members::findMemberPid(db, input.text(QStringLiteral("memberno")), input.text(QStringLiteral("card")));
}

// Card modes other than 2 never touch the reader; a failed read also gives nothing. The card
// number is trimmed before the service compares it.
std::optional<members::CardOnReader> cardOnReader(const QSqlDatabase& db, int cardMode)
{
    if (cardMode != 2)
        return std::nullopt;
    const auto read = readIcCard(db);
    if (!read)
        return std::nullopt;
    return members::CardOnReader{read.value.cardNumber.trimmed(), read.value.balance};
}

members::CardWrite cardWriter(const QSqlDatabase& db)
{
    // The lambda captures db by reference, so the returned writer must not outlive the connection
    // object that was passed in.
    return [&db](const devices::IcCardData& data) { return writeIcCard(db, data, false); };
}

// The password column is removed before conversion; an extra key with the same name as a column
// replaces that column's value.
QJsonObject memberAfter(const QSqlDatabase& db, int pid, const QJsonObject& extra)
{
    QVariantMap row = members::memberRow(db, pid);
    row.remove(QStringLiteral("memberpwd"));
    QJsonObject out = rowToJson(row, "membercurlist");
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

}  // namespace mc::cli
