#pragma once
// 交接班: the operator's shift from its opening to its settlement. The totals of a settlement are
// computed, in the settling transaction, from exactly the ledger rows it marks settled, so the
// printed takings always equal the rows settled: a movement another workstation records while
// the window is open is either taken and counted, or left for the next shift.

#include "result.h"
#include "session.h"
#include "utils/money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>
#include <utility>

namespace mc::shifts {

struct ShiftTotals {
    Money zsr, xjsr, otsr;        // received: all accounts, 现金, the others
    Money zzc, xjzc, otzc;        // paid out
    Money hjsr, hjxjsr, hjotsr;   // received − paid out
    Money xfzje, knxf, zkxf;      // consumption: all, 卡内扣除, any other payment
    double xfjc = 0;              // uses taken from count cards
};

struct Shift {
    qint64 pid = 0;
    QString actorid;
    QString actorname;
    QDateTime loadtime;
    QDateTime jsdate;
    bool isjs = false;
    ShiftTotals totals;
    int rowsSettled = 0;  // ledger rows this settlement marked (settlement only)
};

// The start of the open shift; none when no shift is open.
std::optional<QDateTime> openShiftStart(const QSqlDatabase& db);

// The consumption entries of the period (memberxx 消费 and 计次消费, settled and not void).
QSqlQuery consumptionRows(const QSqlDatabase& db, const QDateTime& from, const QDateTime& to);
// Every unsettled ledger row, of any workstation and any date: what a settlement now would take.
QSqlQuery unsettledLedgerRows(const QSqlDatabase& db);
// The ledger rows a settlement took.
QSqlQuery settledLedgerRows(const QSqlDatabase& db, qint64 shiftPid);
// The shift row as the handover reports print it.
QSqlQuery shiftRow(const QSqlDatabase& db, qint64 pid);

// 查询: totals of the unsettled ledger rows and of the consumption since the shift opened, stored
// in the open shift row (opened now when there is none) for the current operator.
Result<Shift> totalShift(const QSqlDatabase& db, const Session& session);

// 确认结算: in one transaction, marks every unsettled ledger row as settled by the open shift,
// totals exactly those rows, and closes the shift with the totals. Refused with the database's
// error as "出现错误，无法结算\n" + the error.
Result<Shift> settleShift(const QSqlDatabase& db, const Session& session);

struct ShiftFilter {
    QDate from;
    QDate to;         // by jsdate, both days included
    QString actorId;  // empty: every operator
};
// The staff a shift list can be limited to: code and name, by code.
QList<std::pair<QString, QString>> staffList(const QSqlDatabase& db);
// 交接班记录查询, by settlement time.
QSqlQuery shiftList(const QSqlDatabase& db, const ShiftFilter& filter);

}  // namespace mc::shifts
