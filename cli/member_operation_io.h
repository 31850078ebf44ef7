#pragma once
// What the commands on an existing member share: the member named by `memberno` or `card`, the
// IC card read before the save and written as its last step (card mode 2), and the member row
// after the operation as the result.

#include "command.h"
#include "member_operations.h"

#include <optional>

namespace mc::cli {

// The keys that name the member; exactly one of them is given.
QList<Key> memberKeys();
QList<QStringList> oneMember();

// The pid of the member the input names.
Result<int> memberOf(const Input& input, const QSqlDatabase& db);

// Card mode 2: the card on the reader, read before the save; nothing when no card came (the
// service then refuses with its own message).
std::optional<members::CardOnReader> cardOnReader(const QSqlDatabase& db, int cardMode);
// Writes the card inside the save without waiting for it.
members::CardWrite cardWriter(const QSqlDatabase& db);

// Every column of the member row with its class names, the password left out, and `extra` added.
QJsonObject memberAfter(const QSqlDatabase& db, int pid, const QJsonObject& extra = {});

}  // namespace mc::cli
