#pragma once
// 操作员账目查询: the operator money ledger (`actormoney`) by date range, operator, account and
// branch, and its statistics by operator, account, item, day, month or year. Every filter is a
// bound value.

#include "utils/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace mc::ledger {

struct LedgerFilter {
    QDate from;
    QDate to;             // both days included
    QString actorName;    // empty: every operator
    QString account;      // empty: every account
    QString branch;       // empty: every branch; the list only, never the statistics
};

// What the filter lists offer: staff names by name, accounts and branches as they were made.
struct FilterChoices {
    QStringList operators;
    QStringList accounts;
    QStringList branches;
};
FilterChoices filterChoices(const QSqlDatabase& db);

// The filter's first and last day of the month of `today`.
LedgerFilter monthOf(const QDate& today);

// The ledger rows with the member's name (`membername`), by time and operator.
QSqlQuery ledgerRows(const QSqlDatabase& db, const LedgerFilter& filter);

struct LedgerTotals {
    int rows = 0;
    Money received;  // skje
    Money paidOut;   // zcje
};
LedgerTotals ledgerTotals(const QSqlDatabase& db, const LedgerFilter& filter);

enum class Grouping { Operator, Account, Item, Day, Month, Year };

// The names the window lists ("按操作员统计" …) and the first column's title ("操作员" …).
QStringList groupingNames();
QString groupingTitle(Grouping grouping);

// Columns `grp` (the group's name; months "yyyy年MM月", years "yyyy年"), `skje` and `zcje`,
// ordered by `grp`.
QSqlQuery ledgerStatistics(const QSqlDatabase& db, const LedgerFilter& filter, Grouping grouping);

}  // namespace mc::ledger
