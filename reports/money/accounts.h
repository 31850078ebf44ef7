#pragma once
// 帐户设置: the company accounts (`gszh`) other than 现金. A balance moves only with the money
// movements that write ledger rows (db::appendLedgerRow), so here names and holders are kept,
// never balances; an account that ledger rows name keeps its name, or its history would lose it.

#include "result.h"
#include "session.h"
#include "utils/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace mc::accounts {

inline const QString cashAccount = QStringLiteral("现金");

struct Account {
    qint64 pid = 0;
    QString zhname;
    QString khr;
    Money curye;
};

// Every account but 现金, in the order they were made.
QList<Account> listAccounts(const QSqlDatabase& db);

struct AccountInput {
    QString zhname;
    QString khr;
};

// A new account with a balance of 0.
Result<Account> addAccount(const QSqlDatabase& db, const Session& session, const AccountInput& in);
// Changes the name and the holder of the account now named `current`.
Done changeAccount(const QSqlDatabase& db, const Session& session, const QString& current, const AccountInput& in);
Done deleteAccount(const QSqlDatabase& db, const Session& session, const QString& name);

}  // namespace mc::accounts
