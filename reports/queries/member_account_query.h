#pragma once
// 会员帐目查询: the settled rows of the member account journal (`memberxx`) with the member and
// the card class, in a date range, the goods lines of a consumption voucher, and the statistics
// of the same rows by eight groupings. Every filter is a bound value; the conditions dialog hands
// its choices over as a structured value, never as SQL text.

#include "member_query.h"
#include "query_columns.h"
#include "result.h"
#include "utils/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>

namespace mc::queries {

// One box of the conditions dialog's 类别 group: its caption and the journal kinds it selects.
struct KindBox {
    QString caption;
    QStringList kinds;  // zmfs values
};
// The boxes in the dialog's order. Together they select every kind the program writes to the
// journal: "取款" also selects "会员取款", and "计次开户" has its own box.
const QList<KindBox>& kindBoxes();

// What the conditions dialog (会员帐目查询条件) hands back.
struct AccountConditions {
    QString memberno;  // padded to the member-number width
    QString name;      // the start of the name, or with `pinyin` of its pinyin code
    bool pinyin = false;
    QString cardno;    // a card class code
    QString kind;      // a card kind: 计次卡, 储值卡 or 折扣卡
    QStringList boxes;  // ticked 类别 captions (kindBoxes()); empty: any kind
    members::MemberConditions combined;  // the combined member query's conditions
    bool showVoided = false;             // 显示作废单据
};

// The filter bar of the window.
struct AccountFilter {
    QDate from;
    QDate to;          // both days included
    QString memberno;  // padded to the member-number width
    QString name;
    bool pinyin = false;
    QString branch;    // memberxx.fdh; empty: any
    // The conditions from the dialog; without them voided rows are left out.
    std::optional<AccountConditions> conditions;
};

// The first and the last day of the month of `today`.
AccountFilter monthOf(const QDate& today);

// The rows of the list, oldest member number first. Refused with the combined query's message
// when one of its conditions cannot be used. Throws db::DbError.
mc::Result<QList<QSqlRecord>> accountRows(const QSqlDatabase& db, int memberws, const AccountFilter& filter);
// The rows `offset` … `offset + limit - 1` of the same list, in the same order: the window reads
// the list page by page as the grid scrolls. Refused as accountRows is. Throws db::DbError.
mc::Result<QList<QSqlRecord>> accountPage(const QSqlDatabase& db, int memberws, const AccountFilter& filter, int offset,
                                          int limit);
// The footer of the whole list without reading it: its number of rows and the exact sums of
// its summed columns by column name (the rows the list shows, voided ones only when shown).
struct AccountTotals {
    qint64 rows = 0;
    QHash<QString, mc::Money> sums;
};
mc::Result<AccountTotals> accountTotals(const QSqlDatabase& db, int memberws, const AccountFilter& filter);
// The columns of the list (the journal, the member and the class).
const QueryColumns& accountColumns();
// Voided rows are painted red, the others light blue.
bool isVoided(const QSqlRecord& row);

// The goods lines of the voucher `xfdh` with their goods class (`classname`); none for an empty
// number. Throws db::DbError.
QList<QSqlRecord> voucherLines(const QSqlDatabase& db, const QString& xfdh);
const QueryColumns& voucherLineColumns();

enum class AccountGrouping { Kind, CardClass, CardKind, Day, Month, Year, Payment, Member };
// "按操作类别统计" … "按会员统计", in the enum's order.
QStringList accountGroupingNames();
// Columns `grp` (titled by the grouping), `memberno` (the grouping by member only), `rs`,
// `ckje`, `xfje`; the last three summed.
QueryColumns accountStatisticsColumns(AccountGrouping grouping);
// The groups of the filter's rows, voided rows never counted, in the order of the groups.
// Refused as accountRows is. Throws db::DbError.
mc::Result<QList<QSqlRecord>> accountStatistics(const QSqlDatabase& db, int memberws, const AccountFilter& filter,
                                                AccountGrouping grouping);

}  // namespace mc::queries
