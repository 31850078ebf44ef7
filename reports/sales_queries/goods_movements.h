#pragma once
// 商品进销查询: every stock movement in a date range with its amounts and gross profit, and the
// same movements totalled by goods or by goods class. Every condition is a bound value; the
// member condition of the combined query narrows the movements to those of the members it selects
// (a sale through its voucher, an exchange through its exchange document).

#include "filter_keys.h"
#include "listed_rows.h"
#include "member_query.h"
#include "query_columns.h"
#include "result.h"

#include <QDate>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>

namespace mc::reports {

// The movement kinds (kccl.czsm) the conditions dialog offers: those the operations write, and
// "销售退货", which nothing writes yet.
inline const QStringList goodsMovementKinds = {
    QStringLiteral("初始"),     QStringLiteral("进货"),     QStringLiteral("退货"),     QStringLiteral("销售"),
    QStringLiteral("销售退货"), QStringLiteral("销售作废"), QStringLiteral("积分兑换"),
};

struct GoodsMovementFilter {
    QDate from;                        // both days included
    QDate to;
    QString spclass = {};              // goods class code
    QString spno = {};                 // goods code
    QString fdh = {};                  // branch, compared with kccl.fdh as it is written
    QStringList kinds = {};            // movement kinds; empty: every kind
    mc::members::MemberConditions members = {};  // empty: every movement, with a member or not
};

// From the command's keys "from", "to" (default: the month of `today`), "spclass", "spno",
// "fdh", "kinds" (the dialog's kinds, an array or separated by "," or "、") and "conditions"
// (the combined member query's [{"column", "op", "value", "join"}]).
mc::Result<GoodsMovementFilter> goodsMovementFilter(const QJsonObject& keys, const QDate& today);

// Columns: pid, jthdate, spno, spname, czsm, dj, cbdj, jhsl, thsl, xssl, xsthsl, curkc, actor,
// xfdh, fdh, spclass, classname (both of the goods' class), and the computed jhze, thze, xsze,
// xsthze (each quantity × dj) and xsml (xsze − cbdj × xssl); by goods, then time. Sums of every
// quantity, amount and xsml. Refused with the member condition's message when it cannot be used.
// Throws db::DbError.
mc::Result<ListedRows> goodsMovements(const QSqlDatabase& db, const GoodsMovementFilter& filter);
// The columns of the movement list as the window and the command show them.
mc::QueryColumns goodsMovementColumns();

enum class GoodsTotals { QuantityByGoods, AmountByGoods, QuantityByClass, AmountByClass };
// The window's 统计条件 captions, in the order of GoodsTotals.
inline const QStringList goodsTotalsCaptions = {QStringLiteral("按商品统计数量"), QStringLiteral("按商品统计总金额"),
                                                QStringLiteral("按商品分类统计数量"),
                                                QStringLiteral("按商品分类统计总金额")};
// A grouping by its caption or its command name: "goods-quantity", "goods-amount",
// "class-quantity", "class-amount".
std::optional<GoodsTotals> goodsTotalsNamed(const QString& name);

// The movements goodsMovements lists, totalled per goods (code spno and name spname) or per
// class (code spclass and name classname; goods of no known class under an empty name), by code:
// columns code, name, jhsl, xssl, thsl, xsthsl, holding the quantities or, for the amount
// groupings, the quantities × dj. Sums of the four. Refused as goodsMovements. Throws db::DbError.
mc::Result<ListedRows> goodsTotals(const QSqlDatabase& db, const GoodsMovementFilter& filter, GoodsTotals grouping);
// The columns of a grouping's totals: codes or classes, quantities or amounts.
mc::QueryColumns goodsTotalsColumns(GoodsTotals grouping);

}  // namespace mc::reports
