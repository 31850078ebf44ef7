#pragma once
// What the operations on an existing member share — top-up, withdrawal, renewal, card change and
// cancellation: the member and its class as read inside the operation's transaction, finding a
// member for the command program, the points rule, and the IC card as read before a save.

#include "ic_card.h"
#include "result.h"
#include "session.h"
#include "utils/money.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace mc::members {

inline const QString cancelledStatus = QStringLiteral("注销");
inline const QString cancelledRefusal = QStringLiteral("该会员已经注销!");

// A member row with the class it belongs to.
struct OperatedMember {
    int pid = 0;
    QString memberno;
    QString truecard;
    QString membername;
    QString cardno;
    QString cardstatus;
    QString memberpwd;
    Money curmoney;
    int curcs = 0;
    int xfjf = 0;
    Money xfze;
    Money syyhje;
    Money khyj;
    QDateTime khdate, dqdate, lastnfdate;
    int usemonth = 0;
    int useday = 0;
    // The class.
    QString cardname;
    QString classname;  // the kind: 储值卡, 折扣卡 or 计次卡
    double czqs = 1;    // credit multiplier
    bool yxxgscje = false;
    Money hkje;         // card change fee

    bool cancelled() const { return cardstatus == cancelledStatus; }
    // Never-expiring cards carry dqdate = lastnfdate.
    bool hasValidity() const { return usemonth != 0 || useday != 0; }
};

// The member with this pid; nothing when there is none. Throws db::DbError.
std::optional<OperatedMember> loadMember(const QSqlDatabase& db, int pid);

// Every column of the member row (custom fields included) with its class's `cardname`,
// `classname`, `czqs`, `yxxgscje` and `hkje`, for the windows to show; empty when there is none. Throws db::DbError.
QVariantMap memberRow(const QSqlDatabase& db, int pid);

// The rows a ticket template shows, each by its pid, so a ticket shows the rows its own save
// wrote whatever another workstation saved since: the member with its class names, a journal row
// (memberxx) and a renewal row (memberxk). Throw db::DbError.
QSqlQuery memberTicketRow(const QSqlDatabase& db, int pid);
QSqlQuery journalTicketRow(const QSqlDatabase& db, int journalPid);
QSqlQuery renewalTicketRow(const QSqlDatabase& db, int renewalPid);
// The pid of the newest row of `table` (memberxx, memberxk) for the member: the row a save
// just wrote, read inside its transaction.
int newestRowOf(const QSqlDatabase& db, const QString& table, int memberPid);

// The pid of the member a command names by member number or card number (exactly one given);
// refused with "无法找到该会员" when none matches. Throws db::DbError.
Result<int> findMemberPid(const QSqlDatabase& db, const QString& memberno, const QString& card);

// The member as the operation reads it inside its transaction: refused when missing or cancelled.
Result<OperatedMember> memberToOperate(const QSqlDatabase& db, int pid);

// The member's password check: passes when the member has none or `typed` matches.
bool passwordMatches(const OperatedMember& m, const QString& typed);

bool accountExists(const QSqlDatabase& db, const QString& zhname);

// The single points rule (xfjf row).
struct PointsRule {
    bool jfzt = false;
    bool onDeposit = false;  // jffs "存款时积分"
    Money mxfje;             // money per point
    Money ksjfje;            // cumulative consumption above which points start
    bool usenfjf = false;
    Money nfjf;              // renewal fee per point
};
std::optional<PointsRule> loadPointsRule(const QSqlDatabase& db);

// Whole points from amount ÷ unit, halves to the even neighbour; 0 when the unit is not above 0.
int pointsOf(Money amount, Money unit);

// Moves the member's points by `change` (hdjf − kcjf) and logs it under `jffs`; returns the new total.
int movePoints(const QSqlDatabase& db, const Session& s, const OperatedMember& m, const QString& jffs, int hdjf,
               int kcjf);

// The IC card as read just before the save (card mode 2): its number and the value it holds,
// the balance or the remaining uses, as text.
struct CardOnReader {
    QString cardNumber;
    QString value;
};

// Writes the IC card inside the save transaction, as the last step; false rolls the save back.
// It must not wait: the card lies on the reader since it was read before the save.
using CardWrite = std::function<bool(const devices::IcCardData&)>;

inline const QString cardNotWritten = QStringLiteral("未完成写卡，无法保存");

}  // namespace mc::members
