/*
 * Builds the member list and the member statistics from membercurlist left-joined to cardclass.
 * conditionOf turns an InfoFilter into condition parts joined by "and" plus their bound values,
 * either from the combined member query or from the kind, class and join-date fields.
 * memberInfoRows and infoStatistics both go through conditionOf, so they exclude and keep the same
 * members. infoStatistics groups either by a plain column or by a band number (the dialect's floor
 * of an expression divided by a width), then rewrites each band number into a readable label
 * record. memberInfoColumns maps the member grids' field settings to list columns.
 */
#include "member_info_query.h"

#include "database.h"
#include "dialect.h"

#include <QSqlField>
#include <QVariantList>

namespace mc::queries {

namespace {

using Kind = QueryColumn::Kind;

const QString memberJoin =
    QStringLiteral(" from membercurlist left join cardclass on membercurlist.cardno = cardclass.cardno");

struct Condition {
    QStringList parts;
    QVariantList values;
};

mc::Result<Condition> conditionOf(const QSqlDatabase& db, const InfoFilter& f)
{
    // The cash customer "0000" is excluded in both branches, but only the field branch adds the
    // cardstatus condition, so cancelled members stay in a combined query.
    Condition c{{QStringLiteral("membercurlist.memberno <> ?")}, {QStringLiteral("0000")}};
    if (f.combined) {
        const auto combined = members::conditionSql(db, *f.combined);
        if (!combined)
            return mc::Result<Condition>::failure(combined.message);
        // An empty where from the combined query adds nothing, so only the cash-customer exclusion
        // is left.
        if (!combined.value.where.isEmpty()) {
            c.parts << combined.value.where;
            c.values += combined.value.params;
        }
        return mc::Result<Condition>::success(c);
    }
    const auto add = [&c](const QString& part, const QVariant& value) {
        c.parts << part;
        c.values << value;
    };
    add(QStringLiteral("membercurlist.cardstatus <> ?"), QStringLiteral("注销"));
    if (!f.kind.isEmpty())
        add(QStringLiteral("cardclass.classname = ?"), f.kind);
    if (!f.cardno.isEmpty())
        add(QStringLiteral("membercurlist.cardno = ?"), f.cardno);
    if (f.from.isValid())
        add(QStringLiteral("membercurlist.khdate >= ?"), QDateTime(f.from, QTime(0, 0)));
    // The upper bound is exclusive at midnight after `to`, so every time on the `to` day still
    // counts: for a `to` of day D the test is khdate < D+1 00:00.
    if (f.to.isValid())
        add(QStringLiteral("membercurlist.khdate < ?"), QDateTime(f.to.addDays(1), QTime(0, 0)));
    return mc::Result<Condition>::success(c);
}

// Maps the field-setting type names to column kinds; any other type falls back to text.
Kind kindOf(const QString& type)
{
    if (type == QStringLiteral("小数"))
        return Kind::Money;
    if (type == QStringLiteral("整数"))
        return Kind::Count;
    if (type == QStringLiteral("日期"))
        return Kind::Date;
    return Kind::Text;
}

struct GroupingRow {
    const char* name;
    const char* title;
};
// Indexed by int(InfoGrouping) in infoStatisticsColumns and listed by infoGroupingNames, so the
// rows must keep the enum's order.
const GroupingRow groupings[] = {
    {"按会员卡类", "卡类型"},   {"按会员卡大类", "卡大类"},   {"按会员性别", "性别"},
    {"按会员年龄", "年龄段"},   {"按会员消费次数", "次数"},   {"按会员消费总额", "金额"},
    {"按会员平均消费金额", "平均消费金额"},
};

// A band of `width` from the value of `expression`, with the unit its label ends in.
struct Band {
    QString expression;
    int width = 0;
    const char* unit = "";
};

// Only the four numeric groupings have a band; class, kind and sex group by a column and get
// nullopt.
std::optional<Band> bandOf(InfoGrouping g)
{
    switch (g) {
    case InfoGrouping::Age: return Band{QStringLiteral("membercurlist.memberage"), 5, "年龄"};
    case InfoGrouping::Uses: return Band{QStringLiteral("membercurlist.xfcs"), 20, "次"};
    case InfoGrouping::Total: return Band{QStringLiteral("membercurlist.xfze"), 500, "元"};
    // This divides by xfcs; infoStatistics adds "xfcs > 0" for this grouping before the query
    // runs.
    case InfoGrouping::Average: return Band{QStringLiteral("membercurlist.xfze / membercurlist.xfcs"), 100, "元"};
    case InfoGrouping::CardClass:
    case InfoGrouping::CardKind:
    case InfoGrouping::Sex: break;
    }
    return std::nullopt;
}

// A whole number as str() writes it: a blank where a minus sign would go.
QString strOf(qint64 n)
{
    // For example, 35 gives " 35" and -5 gives "-5".
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

// Band labels and raw column values both end up in this two-field shape (grp as a string, rs as a
// count), which the statistics page reads.
QSqlRecord groupRecord(const QVariant& label, const QVariant& count)
{
    QSqlRecord r;
    QSqlField grp(QStringLiteral("grp"), QMetaType(QMetaType::QString));
    grp.setValue(label);
    QSqlField rs(QStringLiteral("rs"), QMetaType(QMetaType::LongLong));
    rs.setValue(count.toLongLong());
    r.append(grp);
    r.append(rs);
    return r;
}

}  // namespace

mc::Result<QList<QSqlRecord>> memberInfoRows(const QSqlDatabase& db, const InfoFilter& filter)
{
    using Out = mc::Result<QList<QSqlRecord>>;
    const mc::Result<Condition> c = conditionOf(db, filter);
    if (!c)
        return Out::failure(c.message);
    QSqlQuery q = db::exec(db,
                             QStringLiteral("select membercurlist.*, cardclass.cardname, cardclass.classname") +
                                 memberJoin + QStringLiteral(" where ") + c.value.parts.join(QStringLiteral(" and ")) +
                                 QStringLiteral(" order by membercurlist.memberno"),
                             c.value.values);
    QList<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    return Out::success(rows);
}

QueryColumns memberInfoColumns(const QSqlDatabase& db)
{
    QueryColumns columns;
    for (const members::GridField& f : members::memberGridFields(db)) {
        // The class code shows as the class name.
        const bool classCode = f.column.compare(QStringLiteral("cardno"), Qt::CaseInsensitive) == 0;
        // The query selects cardclass.cardname, so the cardno field is shown through that column
        // instead.
        const QString column = classCode ? QStringLiteral("cardname") : f.column.toLower();
        // Only the balance and the remaining uses get footer sums; the window's totals boxes read
        // these two columns.
        const bool summed = column == QStringLiteral("curmoney") || column == QStringLiteral("curcs");
        columns << QueryColumn{column, f.title, classCode ? Kind::Text : kindOf(f.type), summed};
    }
    return columns;
}

QStringList infoGroupingNames()
{
    QStringList names;
    for (const GroupingRow& g : groupings)
        names << QString::fromUtf8(g.name);
    return names;
}

QueryColumns infoStatisticsColumns(InfoGrouping grouping)
{
    return {{QStringLiteral("grp"), QString::fromUtf8(groupings[int(grouping)].title)},
            {QStringLiteral("rs"), QStringLiteral("人数"), Kind::Count, true}};
}

mc::Result<QList<QSqlRecord>> infoStatistics(const QSqlDatabase& db, const std::optional<InfoFilter>& kept,
                                             InfoGrouping grouping)
{
    using Out = mc::Result<QList<QSqlRecord>>;
    // Every grouping reads the members through the same join, so a kept condition on the class
    // or the kind counts alike in all of them.
    // Before any list every member counts, but never the cash customer.
    Condition c{{QStringLiteral("membercurlist.memberno <> ?")}, {QStringLiteral("0000")}};
    if (kept) {
        const mc::Result<Condition> kc = conditionOf(db, *kept);
        if (!kc)
            return Out::failure(kc.message);
        // A kept filter replaces the default condition entirely; conditionOf already carries the
        // cash-customer exclusion.
        c = kc.value;
    }
    const std::optional<Band> band = bandOf(grouping);
    if (grouping == InfoGrouping::Average)
        c.parts << QStringLiteral("membercurlist.xfcs > 0");
    const db::Dialect dialect(db::engineOf(db));
    QString group;
    switch (grouping) {
    case InfoGrouping::CardClass: group = QStringLiteral("cardclass.cardname"); break;
    case InfoGrouping::CardKind: group = QStringLiteral("cardclass.classname"); break;
    case InfoGrouping::Sex: group = QStringLiteral("membercurlist.sex"); break;
    // Only banded groupings reach default, so band is set here. Multiplying by 1.0 avoids integer
    // division before the floor: an age of 37 with width 5 gives floor(7.4) = 7.
    default: group = dialect.floorOf(QStringLiteral("(%1) * 1.0 / %2").arg(band->expression).arg(band->width));
    }
    const QString where = c.parts.isEmpty() ? QString() : QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and "));
    QSqlQuery q = db::exec(db,
                             QStringLiteral("select %1 as grp, count(membercurlist.memberno) as rs").arg(group) + memberJoin +
                                 where + QStringLiteral(" group by %1 order by %1").arg(group),
                             c.values);
    QList<QSqlRecord> rows;
    while (q.next()) {
        const QVariant g = q.value(0);
        // Column groupings and a null band value, such as a missing age, keep the raw value as
        // their label.
        if (!band || g.isNull()) {
            rows << groupRecord(g, q.value(1));
            continue;
        }
        // Band 7 of width 5 becomes " 35至 39年龄"; band 2 of the total (width 500) becomes " 1000至
        // 1499元".
        const qint64 n = qint64(g.toDouble());
        rows << groupRecord(strOf(n * band->width) + QStringLiteral("至") + strOf((n + 1) * band->width - 1) +
                                QString::fromUtf8(band->unit),
                            q.value(1));
    }
    return Out::success(rows);
}

}  // namespace mc::queries
