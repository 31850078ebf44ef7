#pragma once
// Asks the operator for a member as the counter windows do: without a card device through the
// member picker, otherwise through the 卡号录入 dialog (typed, serial reader or IC card).

#include <QSqlDatabase>
#include <QString>

#include <optional>

class QWidget;

namespace mc::devices {
class CardReader;
}

struct MemberKey {
    QString card;      // the card number given, or …
    QString memberno;  // … the member number picked
};

// Nothing when the operator cancelled.
std::optional<MemberKey> askForMember(const QSqlDatabase& db, mc::devices::CardReader& reader, QWidget* parent);
