#pragma once
// Points exchange: a member turns points into value, either all of them into discount credit at
// the rate of the member's rebate grade (返利), or some of them into gifts from stock (兑换商品).
// Each exchange is one "fhd" document. The window and the command fill the same input.

#include "result.h"
#include "session.h"
#include "utils/money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace mc::sales {

enum class ExchangeMode { Rebate = 1, Goods = 2 };

// Which modes the shop offers (xfjf.jfdhfs): 1 rebate only, 2 goods only, 3 either; 0 without
// the settings row.
int exchangeModes(const QSqlDatabase& db);

// The rebate grade of a card class for a number of points (jffltable): a minjf of 0 with a maxjf
// means no lower bound, a maxjf of 0 with a minjf no upper bound; the first grade found counts.
std::optional<double> rebatePerPoint(const QSqlDatabase& db, const QString& cardno, int points);
// R(perflje × points), 0 without a grade.
Money rebateFor(const QSqlDatabase& db, const QString& cardno, int points);

// The member as the exchange window loads it.
struct ExchangeMember {
    QVariantMap row;     // every membercurlist column
    QString classname;   // 卡大类
    QString cardname;
    int points = 0;      // xfjf as loaded
    Money rebate;        // 当前积分可返利金额
    int modes = 0;       // exchangeModes()
    ExchangeMode startMode = ExchangeMode::Rebate;
    bool modeLocked = false;  // the shop offers one mode only
};

// Finds the member by card number or member number; refused with the lookup's messages. A
// cancelled card is not found.
Result<ExchangeMember> loadExchangeMember(const QSqlDatabase& db, const QString& card, const QString& memberno,
                                          const QDate& today);

struct ExchangeLine {
    QString spno;
    int spnum = 1;
};

struct ExchangeInput {
    QString card;                     // the member by card number …
    QString memberno;                 // … or by member number
    ExchangeMode mode = ExchangeMode::Rebate;
    QList<ExchangeLine> lines;        // goods mode
    std::optional<int> pointsShown;   // the points the operator saw; none: as they are now
};

struct ExchangeLineDone {
    QString spno;
    QString spname;
    int spjf = 0;
    int spnum = 0;
    int spzjf = 0;
};

struct ExchangeDone {
    QString jfdhdh;
    int used = 0;    // points used
    int xfjf = 0;    // the member's points left
    Money dhje;      // credit granted (rebate mode)
    Money syyhje;    // the member's credit after the exchange
    QList<ExchangeLineDone> lines;
    QString memberno;
    QString membername;
};

// The checks the window makes before it asks the operator to confirm; nothing is written.
Done checkExchange(const QSqlDatabase& db, const ExchangeInput& input, const Session& session);

// One transaction: the checks in order, then stock with its "积分兑换" movements, the lines, the
// document, the member's points (taken only while they are still what the operator saw, so two
// workstations cannot both spend them) and credit, and the points row. Refused with the window's
// message and nothing changed; done with "积分兑换完成".
Result<ExchangeDone> exchangePoints(const QSqlDatabase& db, const ExchangeInput& input, const Session& session);

// The body of the exchange receipt on a POS printer.
QStringList exchangeReceiptBody(const ExchangeDone& done, const Session& session);

}  // namespace mc::sales
