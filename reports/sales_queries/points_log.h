#pragma once
// 会员积分查询: the rows of the points log in a date range with the member's name and card class,
// narrowed by member, name, branch, kinds of points change and the combined member query. Every
// condition is a bound value.

#include "filter_keys.h"
#include "listed_rows.h"
#include "member_query.h"
#include "query_columns.h"
#include "result.h"

#include <QDate>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QStringList>

namespace mc::reports {

// The kinds of points change (memberjf.jffs) the conditions dialog offers: its six boxes, of which
// "开户积分" and "兑换积分" are written by no operation (registration writes "存款积分", an exchange
// "消费积分"), then the kinds the operations write besides.
inline const QStringList pointsKinds = {
    QStringLiteral("开户积分"),   QStringLiteral("消费积分"),   QStringLiteral("推荐积分"),
    QStringLiteral("存款积分"),   QStringLiteral("续卡积分"),   QStringLiteral("兑换积分"),
    QStringLiteral("介绍人积分"), QStringLiteral("取款减积分"), QStringLiteral("消费作废"),
};

struct PointsFilter {
    QDate from;  // both days included
    QDate to;
    QString memberno = {};  // padded to the member-number width
    QString name = {};      // the start of the name, or with `pinyin` of its pinyin code
    bool pinyin = false;
    QString fdh = {};       // branch, compared with memberjf.fdh as it is written
    QStringList kinds = {};  // kinds of change; empty: every kind
    mc::members::MemberConditions members = {};
};

// From the command's keys "from", "to" (default: the month of `today`), "memberno",
// "membername" or "memberpym" (the start of the name or of its pinyin code), "fdh", "kinds" (as
// goodsMovementFilter reads them) and "conditions".
mc::Result<PointsFilter> pointsFilter(const QJsonObject& keys, const QDate& today);

// memberjf.* with membername, cardname and classname, by member number and time. Sums of hdjf,
// kcjf and curjf. Refused with the member condition's message when it cannot be used. Throws
// db::DbError.
mc::Result<ListedRows> pointsLog(const QSqlDatabase& db, int memberws, const PointsFilter& filter);
// The columns of the points list as the window and the command show them.
mc::QueryColumns pointsLogColumns();

}  // namespace mc::reports
