#pragma once
// Count-card consumption: a count card pays with uses instead of money. One use event takes its
// number of uses from the member's total (when the class limits the total) and from the chosen
// item's own allowance (when the member has per-item rows), and stores a voucher "计次消费" with
// one line. The window and the command fill the same input.

#include "amounts.h"
#include "result.h"
#include "session.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace mc::sales {

// One per-item allowance of the member (memberfj) valid today.
struct CountItem {
    int pid = 0;
    QString xmno;
    QString spname;
    int xfcs = 0;  // uses left
    int cscs = 0;  // uses granted; 0 means no limit
};

// What the window shows when it opens on a member.
struct CountSetup {
    QString memberno;
    QString membername;
    QString cardname;
    int curcs = 0;
    std::optional<int> cardcs;         // the class's total; 0 means no total limit; none without a class
    QList<CountItem> items;            // valid per-item rows, oldest first
    QList<QPair<QString, QString>> offered;  // the items that may be chosen: code and name
    // The member has per-item rows but none is left or in date: nothing may be consumed until the
    // card is renewed.
    bool itemsUsedUp = false;
};

// The member's count-card setup; refused with the lookup's messages, or when the card is no count
// card. `card` or `memberno` names the member.
Result<CountSetup> countSetup(const QSqlDatabase& db, const QString& card, const QString& memberno, const QDate& today);

struct CountCheckoutInput {
    QString card;      // the member by card number …
    QString memberno;  // … or by member number
    int count = 1;     // 消费次数
    QString xmno;      // 消费项目: the goods code
    QString ygid;      // 服务员
    QString fwclass;   // 服务类型
};

struct CountCheckoutDone {
    QString xfdh;
    int curcs = 0;                // the member's total left
    std::optional<int> itemLeft;  // the item's uses left, when the item has a limit
    // For the receipt.
    QString memberno;
    QString membername;
    QString cardname;
    QString spname;
    int count = 0;
};

inline const QString countCardKind = QStringLiteral("计次卡");

// One transaction: the checks in order, then the member's total, the item's uses, the voucher and
// its line. Refused with the window's message and nothing changed; done with "消费完成".
Result<CountCheckoutDone> countCheckout(const QSqlDatabase& db, const CountCheckoutInput& input, const Session& session);

// The staff member of a code of digits (ygid) or of letters (the name's pinyin initials), as the
// window's 服务员 box looks them up; nothing when there is none.
std::optional<ServingStaff> findServingStaff(const QSqlDatabase& db, const QString& text);

// The body of the POS receipt; the receipt frame adds blank lines, titles, footers and copies.
QStringList countReceiptBody(const CountCheckoutDone& done, const Session& session);

}  // namespace mc::sales
