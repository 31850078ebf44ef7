#pragma once
// 会员信息查询: the member list by card kind, card class and join date (or by the combined member
// query), with the sums of balances and remaining uses, and the statistics of the listed members
// by class, kind, sex, age band and consumption bands. Every filter is a bound value.

#include "member_query.h"
#include "query_columns.h"
#include "result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>

namespace mc::queries {

struct InfoFilter {
    QString kind;    // cardclass.classname; empty: any
    QString cardno;  // a card class code; empty: any
    QDate from;      // khdate, both days included; an invalid date leaves that end open
    QDate to;
    // The combined member query instead of the fields above: its members, cancelled ones
    // included.
    std::optional<members::MemberConditions> combined;
};

// The members (every membercurlist column with `cardname` and `classname`), cash customer left
// out, cancelled members too unless `combined` is given, by member number. Refused with the
// combined query's message. Throws db::DbError.
mc::Result<QList<QSqlRecord>> memberInfoRows(const QSqlDatabase& db, const InfoFilter& filter);
// The shown fields of the member grids (字段设置) as columns: the class code shown by the
// class's name, decimals as money, `curmoney` and `curcs` summed. Throws db::DbError.
QueryColumns memberInfoColumns(const QSqlDatabase& db);

enum class InfoGrouping { CardClass, CardKind, Sex, Age, Uses, Total, Average };
// "按会员卡类" … "按会员平均消费金额", in the enum's order.
QStringList infoGroupingNames();
// Columns `grp` (titled by the grouping) and `rs` (summed).
QueryColumns infoStatisticsColumns(InfoGrouping grouping);
// The groups of the members the last list selected (`kept`; without one every member but the
// cash customer), bands in rising order, labelled as " 35至 39年龄" (each bound as str() writes
// a number: a blank before one that is not negative). The average grouping counts only members with consumptions.
// Refused as memberInfoRows is. Throws db::DbError.
mc::Result<QList<QSqlRecord>> infoStatistics(const QSqlDatabase& db, const std::optional<InfoFilter>& kept,
                                             InfoGrouping grouping);

}  // namespace mc::queries
