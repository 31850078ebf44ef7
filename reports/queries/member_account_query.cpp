/*
 * Builds the member journal (memberxx) queries for the list, a page of it, its totals, and
 * statistics by one of eight groupings. Each query starts from conditionOf, which turns an
 * AccountFilter, plus the dialog's AccountConditions when given, into a Condition of and-joined
 * parts with their bound values in matching order. When a dialog condition fails, the result is a
 * failed Result and no query runs. Queries that name nothing of the member or card class read
 * memberxx without joins. Month and year statistics are grouped by day in SQL and folded in
 * foldDays.
 */
#include "member_account_query.h"

#include "database.h"
#include "dialect.h"
#include "utils/money.h"

#include <QVariantList>

namespace mc::queries {

namespace {

using Kind = QueryColumn::Kind;

// A where clause as parts joined with "and", and the values bound to them.
struct Condition {
    // Parts and values stay in step: the values for each part's placeholders are exactly the ones
    // add was given with that part.
    QStringList parts;
    QVariantList values;

    void add(const QString& part, const QVariantList& bound = {})
    {
        parts << part;
        values += bound;
    }
    QString sql() const { return parts.join(QStringLiteral(" and ")); }
};

// Left joins keep journal rows whose member or card class is missing, with nulls in those columns.
const QString journalJoin = QStringLiteral(
    " from memberxx left join membercurlist on memberxx.memberid = membercurlist.pid"
    " left join cardclass on membercurlist.cardno = cardclass.cardno");

// An empty name adds nothing. `pinyin` searches membercurlist.memberpym instead of the name, and
// the bound value is the dialect's prefixPattern of the text.
void addName(Condition& c, const db::Dialect& dialect, const QString& name, bool pinyin)
{
    if (name.isEmpty())
        return;
    c.add(dialect.containsCondition(pinyin ? QStringLiteral("membercurlist.memberpym")
                                           : QStringLiteral("membercurlist.membername")),
          {db::Dialect::prefixPattern(name)});
}

void addEqual(Condition& c, const char* column, const QString& value)
{
    if (!value.isEmpty())
        c.add(QLatin1String(column) + QStringLiteral(" = ?"), {value});
}

// The dialog's conditions; `voided` says whether its choice about voided rows applies.
mc::Done addConditions(Condition& c, const QSqlDatabase& db, const db::Dialect& dialect, int memberws,
                       const AccountConditions& a, bool voided)
{
    // Each of these parts is added on top of the filter's own member number and name, so both must
    // match when both are set.
    addEqual(c, "memberxx.memberno", members::searchedMemberNo(a.memberno, memberws));
    addName(c, dialect, a.name, a.pinyin);
    addEqual(c, "membercurlist.cardno", a.cardno);
    addEqual(c, "cardclass.classname", a.kind);
    // Kinds are gathered in kindBoxes order from every checked box, one placeholder each. With 消费
    // and 取款 checked, the result is "memberxx.zmfs in (?,?,?)" bound to 消费, 取款 and 会员取款.
    QVariantList kinds;
    for (const KindBox& box : kindBoxes())
        if (a.boxes.contains(box.caption))
            for (const QString& kind : box.kinds)
                kinds << kind;
    if (!kinds.isEmpty()) {
        QStringList marks(kinds.size(), QStringLiteral("?"));
        c.add(QStringLiteral("memberxx.zmfs in (%1)").arg(marks.join(u',')), kinds);
    }
    // A failure of the combined conditions ends the whole query with its message; an empty where
    // clause adds nothing.
    const auto combined = members::conditionSql(db, a.combined);
    if (!combined)
        return mc::Done::failure(combined.message);
    if (!combined.value.where.isEmpty())
        c.add(combined.value.where, combined.value.params);
    // Voided rows are dropped here only for the list, and only when the dialog does not ask to see
    // them.
    if (voided && !a.showVoided)
        c.add(QStringLiteral("memberxx.iszf = ?"), {false});
    return mc::Done::success();
}

// The condition of the list (`statistics` false) or of the statistics, which never count
// voided rows. The day range runs to the start of the day after `to`, so the index on skdate
// serves it on both engines.
mc::Result<Condition> conditionOf(const QSqlDatabase& db, int memberws, const AccountFilter& f, bool statistics)
{
    // Parts come in a fixed order: settled rows, the day range, unvoided rows for statistics,
    // member number and name, the dialog's conditions, and the branch last. Without dialog
    // conditions the list always leaves voided rows out. With them the list follows the dialog's
    // choice, while the statistics exclude voided rows either way.
    const db::Dialect dialect(db::engineOf(db));
    Condition c;
    c.add(QStringLiteral("memberxx.issk = ?"), {true});
    c.add(QStringLiteral("memberxx.skdate >= ? and memberxx.skdate < ?"),
          {QDateTime(f.from, QTime(0, 0)), QDateTime(f.to.addDays(1), QTime(0, 0))});
    if (statistics)
        c.add(QStringLiteral("memberxx.iszf = ?"), {false});
    addEqual(c, "memberxx.memberno", members::searchedMemberNo(f.memberno, memberws));
    addName(c, dialect, f.name, f.pinyin);
    if (f.conditions) {
        const mc::Done added = addConditions(c, db, dialect, memberws, *f.conditions, !statistics);
        if (!added)
            return mc::Result<Condition>::failure(added.message);
    } else if (!statistics) {
        c.add(QStringLiteral("memberxx.iszf = ?"), {false});
    }
    addEqual(c, "memberxx.fdh", f.branch);
    return mc::Result<Condition>::success(c);
}

// Every row, read once forward: the grids sort and sum in memory.
QList<QSqlRecord> records(QSqlQuery q)
{
    QList<QSqlRecord> out;
    while (q.next())
        out << q.record();
    return out;
}

struct GroupingRow {
    const char* name;
    const char* title;
};
// Kept in the order of AccountGrouping: accountStatisticsColumns takes the first column's title by
// the enum's value.
const GroupingRow groupings[] = {
    {"按操作类别统计", "操作类别"}, {"按卡类型统计", "卡类型"}, {"按卡大类统计", "卡大类"},
    {"按日统计", "日期"},           {"按月统计", "月度"},       {"按年统计", "年度"},
    {"按支付方式统计", "结算方式"}, {"按会员统计", "姓名"},
};

QString groupExpression(const db::Dialect& dialect, AccountGrouping g)
{
    const QString day = dialect.dayText(QStringLiteral("memberxx.skdate"));
    switch (g) {
    // Trimmed so kinds stored with surrounding spaces fall into one group.
    case AccountGrouping::Kind: return QStringLiteral("trim(memberxx.zmfs)");
    case AccountGrouping::CardClass: return QStringLiteral("cardclass.cardname");
    case AccountGrouping::CardKind: return QStringLiteral("cardclass.classname");
    // Months and years are counted by day and folded afterwards (foldDays): far cheaper than
    // building a label per row.
    case AccountGrouping::Day:
    case AccountGrouping::Month:
    case AccountGrouping::Year: return day;
    case AccountGrouping::Payment: return QStringLiteral("memberxx.jkfs");
    case AccountGrouping::Member: return QStringLiteral("membercurlist.membername");
    }
    return {};
}

// The day groups ("yyyy-MM-dd", in order) folded into months ("yyyy年MM月") or years ("yyyy年").
QList<QSqlRecord> foldDays(const QList<QSqlRecord>& days, AccountGrouping grouping)
{
    QList<QSqlRecord> out;
    Money ckje;
    Money xfje;
    qint64 rs = 0;
    const auto close = [&] {
        out.last().setValue(QStringLiteral("rs"), rs);
        out.last().setValue(QStringLiteral("ckje"), ckje.toDouble());
        out.last().setValue(QStringLiteral("xfje"), xfje.toDouble());
    };
    for (const QSqlRecord& day : days) {
        const QString text = day.value(QStringLiteral("grp")).toString();
        // The positions assume day text of the form yyyy-MM-dd: characters 0–3 give the year and
        // 5–6 the month.
        const QString label = grouping == AccountGrouping::Month ? text.left(4) + u'年' + text.mid(5, 2) + u'月'
                                                                 : text.left(4) + u'年';
        if (out.isEmpty() || out.last().value(QStringLiteral("grp")).toString() != label) {
            if (!out.isEmpty())
                close();
            out << day;
            out.last().setValue(QStringLiteral("grp"), label);
            rs = 0;
            // The sums restart for each new label, and adding through Money keeps each day's value
            // rounded as fromDouble reads it.
            ckje = xfje = Money();
        }
        rs += day.value(QStringLiteral("rs")).toLongLong();
        ckje += Money::fromDouble(day.value(QStringLiteral("ckje")).toDouble());
        xfje += Money::fromDouble(day.value(QStringLiteral("xfje")).toDouble());
    }
    if (!out.isEmpty())
        close();
    return out;
}

}  // namespace

// Maps each check box caption to the journal kinds it selects; only 取款 selects two.
const QList<KindBox>& kindBoxes()
{
    static const QList<KindBox> boxes = {
        {QStringLiteral("开户"), {QStringLiteral("开户")}},
        {QStringLiteral("计次开户"), {QStringLiteral("计次开户")}},
        {QStringLiteral("存款"), {QStringLiteral("存款")}},
        {QStringLiteral("消费"), {QStringLiteral("消费")}},
        {QStringLiteral("注销"), {QStringLiteral("注销")}},
        {QStringLiteral("取款"), {QStringLiteral("取款"), QStringLiteral("会员取款")}},
        {QStringLiteral("计次续卡"), {QStringLiteral("计次续卡")}},
        {QStringLiteral("计次消费"), {QStringLiteral("计次消费")}},
    };
    return boxes;
}

AccountFilter monthOf(const QDate& today)
{
    AccountFilter f;
    f.from = QDate(today.year(), today.month(), 1);
    // The month's last day, found by going to the next month's first day and back one day.
    f.to = f.from.addMonths(1).addDays(-1);
    return f;
}

namespace {

const QString listColumns = QStringLiteral(
    "select memberxx.pid, memberxx.memberid, memberxx.memberno, memberxx.zmfs, memberxx.jkfs, "
    "memberxx.ckje, memberxx.xfje, memberxx.curye, memberxx.zkhje, memberxx.bcdkje, "
    "memberxx.bcdate, memberxx.skdate, memberxx.sjzkl, memberxx.zkfs, memberxx.bcxfjf, "
    "memberxx.actor, memberxx.xfdh, memberxx.iszf, memberxx.zfdate, memberxx.zfactor, "
    "memberxx.fdh, membercurlist.membername, membercurlist.truecard, membercurlist.cardno, "
    "membercurlist.sfzh, membercurlist.birthday, membercurlist.lastnfdate, "
    "membercurlist.dqdate, membercurlist.cardstatus, cardclass.cardname, cardclass.classname");
// The order ends with the row's key, so pages never overlap or skip rows that tie on member
// number and time.
const QString listOrder = QStringLiteral(" order by memberxx.memberno, memberxx.bcdate, memberxx.pid");

// The journal alone serves a condition that names nothing of the member or the class.
bool journalOnly(const AccountFilter& f)
{
    // The filter's name and the dialog's conditions are its only parts that read membercurlist or
    // cardclass; member number and branch are memberxx columns.
    return f.name.isEmpty() && !f.conditions;
}

}  // namespace

mc::Result<QList<QSqlRecord>> accountRows(const QSqlDatabase& db, int memberws, const AccountFilter& filter)
{
    using Out = mc::Result<QList<QSqlRecord>>;
    const mc::Result<Condition> c = conditionOf(db, memberws, filter, false);
    if (!c)
        return Out::failure(c.message);
    // The whole list in one query, ordered as the pages are.
    return Out::success(records(
        db::exec(db, listColumns + journalJoin + QStringLiteral(" where ") + c.value.sql() + listOrder, c.value.values)));
}

// The inner select cuts the page by pid, with `limit` and then `offset` bound after the
// condition's values. The outer select repeats the order because rows matched by in (…) come back
// in no set order. Offset 200 and limit 100 give rows 201 to 300 of the ordered list.
mc::Result<QList<QSqlRecord>> accountPage(const QSqlDatabase& db, int memberws, const AccountFilter& filter, int offset,
                                          int limit)
{
    using Out = mc::Result<QList<QSqlRecord>>;
    const mc::Result<Condition> c = conditionOf(db, memberws, filter, false);
    if (!c)
        return Out::failure(c.message);
    // The page's keys first, then the member and the class of those rows only: looking them up
    // for every row of the month before cutting out the page costs as much again.
    return Out::success(records(db::exec(
        db,
        listColumns + journalJoin + QStringLiteral(" where memberxx.pid in (select memberxx.pid") +
            (journalOnly(filter) ? QStringLiteral(" from memberxx") : journalJoin) + QStringLiteral(" where ") +
            c.value.sql() + listOrder + QStringLiteral(" limit ? offset ?)") + listOrder,
        c.value.values + QVariantList{limit, offset})));
}

namespace {

// A money column summed in ten-thousandths: each row rounded as Money::fromDouble reads it, so
// the figure equals the grid's own sum of the loaded rows.
QString unitsSum(const char* column)
{
    // Each row is scaled and rounded before the sum: 12.345 becomes 123450 units, and
    // Money::fromUnits turns the total back.
    return QStringLiteral("sum(cast(round(memberxx.%1 * 10000) as bigint))").arg(QLatin1String(column));
}

}  // namespace

mc::Result<AccountTotals> accountTotals(const QSqlDatabase& db, int memberws, const AccountFilter& filter)
{
    using Out = mc::Result<AccountTotals>;
    // Uses the list's own condition, with voided rows treated as in the list, so the totals match
    // its rows.
    const mc::Result<Condition> c = conditionOf(db, memberws, filter, false);
    if (!c)
        return Out::failure(c.message);
    QSqlQuery q = db::exec(db,
                           QStringLiteral("select count(*), %1, %2").arg(unitsSum("ckje"), unitsSum("xfje")) +
                               (journalOnly(filter) ? QStringLiteral(" from memberxx") : journalJoin) +
                               QStringLiteral(" where ") + c.value.sql(),
                           c.value.values);
    AccountTotals totals;
    // Over no rows the sums come back null and read as 0, giving zero totals.
    if (q.next()) {
        totals.rows = q.value(0).toLongLong();
        totals.sums.insert(QStringLiteral("ckje"), Money::fromUnits(q.value(1).toLongLong()));
        totals.sums.insert(QStringLiteral("xfje"), Money::fromUnits(q.value(2).toLongLong()));
    }
    return Out::success(totals);
}

const QueryColumns& accountColumns()
{
    static const QueryColumns columns = {
        {QStringLiteral("sktime"), QStringLiteral("时间"), Kind::Text, false, false,
         [](const QSqlRecord& r) -> QVariant {
             // Formats skdate as text with seconds; a null skdate stays null.
             const QVariant v = r.value(QStringLiteral("skdate"));
             return v.isNull() ? QVariant() : QVariant(db::toDateTime(v).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
         }},
        {QStringLiteral("memberno"), QStringLiteral("会员编号")},
        {QStringLiteral("membername"), QStringLiteral("会员姓名")},
        {QStringLiteral("cardname"), QStringLiteral("卡类型")},
        {QStringLiteral("classname"), QStringLiteral("卡大类")},
        {QStringLiteral("xfdh"), QStringLiteral("消费单号")},
        {QStringLiteral("zmfs"), QStringLiteral("操作类别")},
        {QStringLiteral("jkfs"), QStringLiteral("支付方式")},
        {QStringLiteral("ckje"), QStringLiteral("存入"), Kind::Money, true},
        {QStringLiteral("xfje"), QStringLiteral("消费"), Kind::Money, true},
        {QStringLiteral("curye"), QStringLiteral("当前余额"), Kind::Money},
        {QStringLiteral("zkhje"), QStringLiteral("折扣金额"), Kind::Money},
        {QStringLiteral("bcxfjf"), QStringLiteral("本次积分"), Kind::Count},
        {QStringLiteral("iszf"), QStringLiteral("作废单据"), Kind::Bool},
    };
    return columns;
}

bool isVoided(const QSqlRecord& row)
{
    return row.value(QStringLiteral("iszf")).toBool();
}

QList<QSqlRecord> voucherLines(const QSqlDatabase& db, const QString& xfdh)
{
    // A blank voucher number returns no lines without querying.
    if (xfdh.trimmed().isEmpty())
        return {};
    // Goods are joined through xssp to reach their class name; the left joins keep lines whose
    // goods or class is missing.
    return records(db::exec(db,
                              QStringLiteral("select xfsp.*, spclass.classname from xfsp "
                                             "left join xssp on xfsp.spno = xssp.spno "
                                             "left join spclass on xssp.spclass = spclass.classno "
                                             "where xfsp.xfno = ? order by xfsp.pid"),
                              {xfdh}));
}

const QueryColumns& voucherLineColumns()
{
    static const QueryColumns columns = {
        {QStringLiteral("classname"), QStringLiteral("商品类别")},
        {QStringLiteral("jsdate"), QStringLiteral("日期"), Kind::Date},
        {QStringLiteral("spno"), QStringLiteral("商品代码")},
        {QStringLiteral("spname"), QStringLiteral("商品姓名")},
        {QStringLiteral("spdj"), QStringLiteral("单价"), Kind::Money},
        {QStringLiteral("spzkl"), QStringLiteral("折扣率"), Kind::Count},
        {QStringLiteral("spjsjg"), QStringLiteral("结算单价"), Kind::Money},
        {QStringLiteral("cbdj"), QStringLiteral("成本单价"), Kind::Money},
        {QStringLiteral("spnum"), QStringLiteral("销售|数量"), Kind::Count, true},
        {QStringLiteral("spzj"), QStringLiteral("销售|总额"), Kind::Money, true},
        {QStringLiteral("xfno"), QStringLiteral("消费单号")},
    };
    return columns;
}

QStringList accountGroupingNames()
{
    QStringList names;
    for (const GroupingRow& g : groupings)
        names << QString::fromUtf8(g.name);
    return names;
}

QueryColumns accountStatisticsColumns(AccountGrouping grouping)
{
    // The member number column's last flag is cleared only for the by-member grouping, the one
    // grouping that fills that column.
    return {{QStringLiteral("grp"), QString::fromUtf8(groupings[int(grouping)].title)},
            {QStringLiteral("memberno"), QStringLiteral("会员号"), Kind::Text, false, grouping != AccountGrouping::Member},
            {QStringLiteral("rs"), QStringLiteral("人数"), Kind::Count, true},
            {QStringLiteral("ckje"), QStringLiteral("存入"), Kind::Money, true},
            {QStringLiteral("xfje"), QStringLiteral("消费"), Kind::Money, true}};
}

mc::Result<QList<QSqlRecord>> accountStatistics(const QSqlDatabase& db, int memberws, const AccountFilter& filter,
                                                AccountGrouping grouping)
{
    using Out = mc::Result<QList<QSqlRecord>>;
    const mc::Result<Condition> c = conditionOf(db, memberws, filter, true);
    if (!c)
        return Out::failure(c.message);
    const QString x = groupExpression(db::Dialect(db::engineOf(db)), grouping);
    // The journal alone serves a grouping and a filter that name nothing of the member or the
    // class, which spares a lookup per row over a month of rows.
    const bool journalAlone = journalOnly(filter) &&
                              (grouping == AccountGrouping::Kind || grouping == AccountGrouping::Day ||
                               grouping == AccountGrouping::Month || grouping == AccountGrouping::Year ||
                               grouping == AccountGrouping::Payment);
    // By member the group is the member row, so two members of one name stay apart.
    const bool byMember = grouping == AccountGrouping::Member;
    // Other groupings select null as memberno, so every grouping returns the same columns.
    const QString member = byMember ? QStringLiteral("membercurlist.memberno") : QStringLiteral("null");
    const QString groupBy = byMember ? QStringLiteral("membercurlist.memberno, membercurlist.membername") : x;
    // rs counts the group's journal rows with a non-null memberno, and the sums here are plain SQL
    // sums of the money columns, not unitsSum.
    QList<QSqlRecord> groups = records(db::exec(
        db,
        QStringLiteral("select %1 as grp, %2 as memberno, count(memberxx.memberno) as rs, sum(memberxx.ckje) as ckje, "
                       "sum(memberxx.xfje) as xfje")
                .arg(x, member) +
            (journalAlone ? QStringLiteral(" from memberxx") : journalJoin) + QStringLiteral(" where ") + c.value.sql() +
            QStringLiteral(" group by %1 order by %1").arg(groupBy),
        c.value.values));
    // Day groups come back ordered by day text, which foldDays needs in order to merge them.
    if (grouping == AccountGrouping::Month || grouping == AccountGrouping::Year)
        groups = foldDays(groups, grouping);
    return Out::success(groups);
}

}  // namespace mc::queries
