/*
 * Reads the points-log filter from a command's keys and turns it into one query over memberjf,
 * left-joined to the member and card tables, with every value bound. pointsFilter checks keys
 * through FilterKeys and defaults the dates to today's month. pointsLog adds each condition only
 * when it is set, then sums three points columns. pointsLogColumns describes the shown columns,
 * including a time text computed from pdatetime.
 */
#include "points_log.h"

#include "database.h"
#include "dialect.h"

namespace mc::reports {

mc::Result<PointsFilter> pointsFilter(const QJsonObject& keys, const QDate& today)
{
    FilterKeys read(keys, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("memberno"),
                           QStringLiteral("membername"), QStringLiteral("memberpym"), QStringLiteral("fdh"),
                           QStringLiteral("kinds"), QStringLiteral("conditions")});
    const auto [first, last] = monthAround(today);
    PointsFilter f;
    f.from = read.date(QStringLiteral("from"), first);
    f.to = read.date(QStringLiteral("to"), last);
    f.memberno = read.text(QStringLiteral("memberno"));
    // The key's presence alone decides the pinyin search, so a memberpym key with an empty value
    // still selects it.
    f.pinyin = keys.contains(QStringLiteral("memberpym"));
    f.name = read.text(f.pinyin ? QStringLiteral("memberpym") : QStringLiteral("membername"));
    // This message is returned even when an earlier read found a problem, and the keys after it
    // are not read.
    if (f.pinyin && keys.contains(QStringLiteral("membername")))
        return mc::Result<PointsFilter>::failure(QStringLiteral("membername 与 memberpym 只能给一个"));
    f.fdh = read.text(QStringLiteral("fdh"));
    f.kinds = read.kinds(QStringLiteral("kinds"), pointsKinds);
    f.members = read.conditions(QStringLiteral("conditions"));
    if (!read.problem().isEmpty())
        return mc::Result<PointsFilter>::failure(read.problem());
    return mc::Result<PointsFilter>::success(f);
}

mc::Result<ListedRows> pointsLog(const QSqlDatabase& db, int memberws, const PointsFilter& f)
{
    using R = mc::Result<ListedRows>;
    const db::Dialect dialect(db::engineOf(db));
    QString sql = QStringLiteral(
        "select memberjf.*, membercurlist.membername, cardclass.cardname, cardclass.classname "
        "from memberjf left join membercurlist on membercurlist.memberno = memberjf.memberno "
        "left join cardclass on cardclass.cardno = membercurlist.cardno where ");
    sql += dialect.dayText(QStringLiteral("memberjf.pdatetime")) + QStringLiteral(" between ? and ?");
    QVariantList params = {f.from.toString(Qt::ISODate), f.to.toString(Qt::ISODate)};
    // The typed number is brought to the width memberws. When the result is empty, no
    // member-number condition is added.
    const QString memberno = mc::members::searchedMemberNo(f.memberno, memberws);
    if (!memberno.isEmpty()) {
        sql += QStringLiteral(" and memberjf.memberno = ?");
        params << memberno;
    }
    if (!f.name.isEmpty()) {
        // `pinyin` picks the column, and the prefix pattern is bound as a parameter rather than
        // written into the text.
        sql += QStringLiteral(" and ") + dialect.containsCondition(f.pinyin ? QStringLiteral("membercurlist.memberpym")
                                                                           : QStringLiteral("membercurlist.membername"));
        params << db::Dialect::prefixPattern(f.name);
    }
    if (!f.fdh.isEmpty()) {
        sql += QStringLiteral(" and memberjf.fdh = ?");
        params << f.fdh;
    }
    if (!f.kinds.isEmpty()) {
        sql += QStringLiteral(" and memberjf.jffs in (") + QStringList(f.kinds.size(), QStringLiteral("?")).join(u',') + u')';
        for (const QString& kind : f.kinds)
            params << kind;
    }
    const auto members = mc::members::conditionSql(db, f.members);
    if (!members)
        return R::failure(members.message);
    if (!members.value.where.isEmpty()) {
        // Here the member fragment applies directly, because every memberjf row joins
        // membercurlist by member number.
        sql += QStringLiteral(" and ") + members.value.where;
        params += members.value.params;
    }
    // pid orders entries of the same member at the same moment.
    sql += QStringLiteral(" order by memberjf.memberno, memberjf.pdatetime, memberjf.pid");

    ListedRows out;
    QSqlQuery q = db::exec(db, sql, params);
    while (q.next())
        out.rows << q.record();
    // These three are the columns that pointsLogColumns marks as summed.
    out.sums = columnSums(out.rows, {QStringLiteral("hdjf"), QStringLiteral("kcjf"), QStringLiteral("curjf")});
    return R::success(out);
}

mc::QueryColumns pointsLogColumns()
{
    using Kind = mc::QueryColumn::Kind;
    return {
        {QStringLiteral("time"), QStringLiteral("时间"), Kind::Text, false, false,
         [](const QSqlRecord& r) {
             // The column has no field of its own; its text is made from pdatetime, down to the
             // second.
             return db::toDateTime(r.value(QStringLiteral("pdatetime"))).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
         }},
        {QStringLiteral("memberno"), QStringLiteral("会员编号")},
        {QStringLiteral("membername"), QStringLiteral("会员姓名")},
        {QStringLiteral("cardname"), QStringLiteral("卡类型")},
        {QStringLiteral("classname"), QStringLiteral("卡大类")},
        {QStringLiteral("xfdh"), QStringLiteral("消费单号")},
        {QStringLiteral("jffs"), QStringLiteral("积分方式")},
        {QStringLiteral("hdjf"), QStringLiteral("获得积分"), Kind::Count, true},
        {QStringLiteral("kcjf"), QStringLiteral("扣除积分"), Kind::Count, true},
        {QStringLiteral("curjf"), QStringLiteral("当前积分"), Kind::Count, true},
        {QStringLiteral("fdh"), QStringLiteral("分店")},
    };
}

}  // namespace mc::reports
