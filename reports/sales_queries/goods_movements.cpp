/*
 * Builds the goods movement list and its grouped totals. goodsMovementFilter reads a command's
 * keys through FilterKeys. goodsMovements turns the filter into one query over kccl, left-joined
 * to the goods and class tables, with every value bound. addAmounts then appends the computed
 * fields to each row, and columnSums adds up the footer columns. goodsTotals reruns goodsMovements
 * with the same filter and folds its rows into per-goods or per-class groups, so the totals and
 * the list always agree. The two column functions say how each result is shown; the totals reuse
 * the quantity field names even when they hold amounts.
 */
#include "goods_movements.h"

#include "database.h"
#include "dialect.h"

#include <QSqlField>

#include <map>

namespace mc::reports {

namespace {

using mc::Money;

// Bound twice in the member condition. A row of this kind is looked up among exchange documents,
// and a row of any other kind among vouchers.
const QString exchangeKind = QStringLiteral("积分兑换");

// A quantity × a unit price, as an exact amount.
Money times(const QVariant& price, const QVariant& quantity)
{
    // The price becomes a Money before the multiplication, and the product becomes a Money again,
    // so each amount is an exact Money value before it turns into a field. For example, 10 × 1.5
    // gives 15.00.
    return Money::fromDouble(Money::fromDouble(price.toDouble()).toDouble() * quantity.toDouble());
}

// The field is appended after the query's own columns, so readers must look it up by name. An
// invalid QVariant leaves the field null.
void appendValue(QSqlRecord& record, const QString& name, const QVariant& value)
{
    QSqlField field(name, QMetaType(QMetaType::Double));
    field.setValue(value);
    record.append(field);
}

// The amounts of one movement; a quantity the movement does not have gives no amount.
void addAmounts(QSqlRecord& r)
{
    const QVariant dj = r.value(QStringLiteral("dj"));
    // Each pair names an amount field to append and the quantity column it multiplies by dj. A
    // null quantity gives a null amount, while a stored 0 gives 0.00.
    const std::pair<const char*, const char*> amounts[] = {
        {"jhze", "jhsl"}, {"thze", "thsl"}, {"xsze", "xssl"}, {"xsthze", "xsthsl"}};
    for (const auto& [amount, quantity] : amounts) {
        const QString q = QString::fromLatin1(quantity);
        appendValue(r, QString::fromLatin1(amount),
                    r.isNull(q) ? QVariant() : QVariant(times(dj, r.value(q)).toDouble()));
    }
    const QVariant sold = r.value(QStringLiteral("xssl"));
    // Profit is computed only when xssl is set: dj × xssl minus cbdj × xssl, with each product
    // made exact on its own. A sale of 3 at 10 costing 6 gives 30 − 18 = 12; its void, with xssl
    // −2, gives −8.
    appendValue(r, QStringLiteral("xsml"),
                r.isNull(QStringLiteral("xssl")) ? QVariant()
                              : QVariant((times(dj, sold) - times(r.value(QStringLiteral("cbdj")), sold)).toDouble()));
}

// The footer sums every quantity, every computed amount and xsml. dj, cbdj and curkc are left out.
const QStringList summedMovementColumns = {
    QStringLiteral("jhsl"),   QStringLiteral("jhze"), QStringLiteral("thsl"),   QStringLiteral("thze"),
    QStringLiteral("xssl"),   QStringLiteral("xsze"), QStringLiteral("xsml"),   QStringLiteral("xsthsl"),
    QStringLiteral("xsthze"),
};

}  // namespace

// Each key is read in turn. FilterKeys keeps only the first problem, so the result is checked once
// at the end, and keys outside this list are refused.
mc::Result<GoodsMovementFilter> goodsMovementFilter(const QJsonObject& keys, const QDate& today)
{
    FilterKeys read(keys, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("spclass"), QStringLiteral("spno"),
                           QStringLiteral("fdh"), QStringLiteral("kinds"), QStringLiteral("conditions")});
    // Missing dates default to today's whole month. For 2024-02-10 that is 2024-02-01 through
    // 2024-02-29.
    const auto [first, last] = monthAround(today);
    GoodsMovementFilter f;
    f.from = read.date(QStringLiteral("from"), first);
    f.to = read.date(QStringLiteral("to"), last);
    f.spclass = read.text(QStringLiteral("spclass"));
    f.spno = read.text(QStringLiteral("spno"));
    f.fdh = read.text(QStringLiteral("fdh"));
    f.kinds = read.kinds(QStringLiteral("kinds"), goodsMovementKinds);
    f.members = read.conditions(QStringLiteral("conditions"));
    if (!read.problem().isEmpty())
        return mc::Result<GoodsMovementFilter>::failure(read.problem());
    return mc::Result<GoodsMovementFilter>::success(f);
}

mc::Result<ListedRows> goodsMovements(const QSqlDatabase& db, const GoodsMovementFilter& f)
{
    using R = mc::Result<ListedRows>;
    const db::Dialect dialect(db::engineOf(db));
    QString sql = QStringLiteral(
        "select k.pid, k.jthdate, k.spno, k.spname, k.czsm, k.dj, k.cbdj, k.jhsl, k.thsl, k.xssl, k.xsthsl, k.curkc, "
        "k.actor, k.xfdh, k.fdh, g.spclass, c.classname "
        "from kccl k left join xssp g on g.spno = k.spno left join spclass c on c.classno = g.spclass where ");
    // The day of jthdate is compared with ISO day texts, so both ends count as whole days. A
    // movement at 23:59:59 on `to` is included.
    sql += dialect.dayText(QStringLiteral("k.jthdate")) + QStringLiteral(" between ? and ?");
    QVariantList params = {f.from.toString(Qt::ISODate), f.to.toString(Qt::ISODate)};
    // An equality is added only for a non-empty value. The value is bound, so a quote or a % in it
    // matches only itself.
    const std::pair<const char*, const QString*> equal[] = {{"g.spclass", &f.spclass}, {"k.spno", &f.spno}, {"k.fdh", &f.fdh}};
    for (const auto& [column, value] : equal)
        if (!value->isEmpty()) {
            sql += QStringLiteral(" and %1 = ?").arg(QString::fromLatin1(column));
            params << *value;
        }
    if (!f.kinds.isEmpty()) {
        // There is one placeholder per kind, bound in the list's order. Two kinds give "in (?,?)".
        sql += QStringLiteral(" and k.czsm in (") + QStringList(f.kinds.size(), QStringLiteral("?")).join(u',') + u')';
        for (const QString& kind : f.kinds)
            params << kind;
    }
    const auto members = mc::members::conditionSql(db, f.members);
    // An unusable member condition fails the whole list before any query runs.
    if (!members)
        return R::failure(members.message);
    if (!members.value.where.isEmpty()) {
        // A sale belongs to its voucher's member, an exchange to its exchange document's; the
        // rest (stock in, returns, starting stock) to nobody, so a member condition leaves them out.
        sql += QStringLiteral(
                   " and (exists (select 1 from memberxx j join membercurlist on membercurlist.memberno = j.memberno "
                   "where j.xfdh = k.xfdh and k.czsm <> ? and %1) "
                   "or exists (select 1 from jfdhmain x join membercurlist on membercurlist.memberno = x.memberno "
                   "where x.jfdhdh = k.xfdh and k.czsm = ? and %1))")
                   .arg(members.value.where);
        // The fragment appears twice, so its parameters are bound twice. Each copy follows the
        // czsm placeholder written before it, and the order must match the placeholders.
        params << exchangeKind << members.value.params << exchangeKind << members.value.params;
    }
    // pid orders movements of the same goods at the same moment.
    sql += QStringLiteral(" order by k.spno, k.jthdate, k.pid");

    ListedRows out;
    // A database error is not turned into a failed Result here. It leaves as the exception the
    // header names.
    QSqlQuery q = db::exec(db, sql, params);
    while (q.next()) {
        // The record is copied so that addAmounts can append fields to it.
        QSqlRecord r = q.record();
        addAmounts(r);
        out.rows << r;
    }
    out.sums = columnSums(out.rows, summedMovementColumns);
    return R::success(out);
}

// The caption and the command name at the same index give the same value, and the index becomes
// the enum value. Both lists must therefore stay in GoodsTotals order.
std::optional<GoodsTotals> goodsTotalsNamed(const QString& name)
{
    static const QStringList names = {QStringLiteral("goods-quantity"), QStringLiteral("goods-amount"),
                                      QStringLiteral("class-quantity"), QStringLiteral("class-amount")};
    for (int i = 0; i < names.size(); ++i)
        if (name == names[i] || name == goodsTotalsCaptions[i])
            return GoodsTotals(i);
    return std::nullopt;
}

mc::Result<ListedRows> goodsTotals(const QSqlDatabase& db, const GoodsMovementFilter& f, GoodsTotals grouping)
{
    using R = mc::Result<ListedRows>;
    // The totals are made from the very rows the list shows, so both read one condition alike.
    const R movements = goodsMovements(db, f);
    // A failure of the list, such as an unusable member condition, is returned unchanged.
    if (!movements)
        return movements;
    const bool byGoods = grouping == GoodsTotals::QuantityByGoods || grouping == GoodsTotals::AmountByGoods;
    const bool amounts = grouping == GoodsTotals::AmountByGoods || grouping == GoodsTotals::AmountByClass;
    const QStringList quantities = {QStringLiteral("jhsl"), QStringLiteral("xssl"), QStringLiteral("thsl"),
                                    QStringLiteral("xsthsl")};
    const QStringList totals = {QStringLiteral("jhze"), QStringLiteral("xsze"), QStringLiteral("thze"),
                                QStringLiteral("xsthze")};
    // Index i of `summed` is written out under quantities[i]. An amount grouping therefore puts
    // its jhze total in the jhsl column, and likewise for the others.
    const QStringList& summed = amounts ? totals : quantities;

    // The map keeps groups sorted by code, then name, which gives the output order. Goods with no
    // known class get a null classname from the left join, which reads as an empty name.
    std::map<std::pair<QString, QString>, QList<Money>> groups;
    for (const QSqlRecord& r : movements.value.rows) {
        const std::pair<QString, QString> key =
            byGoods ? std::pair{r.value(QStringLiteral("spno")).toString(), r.value(QStringLiteral("spname")).toString()}
                    : std::pair{r.value(QStringLiteral("spclass")).toString(), r.value(QStringLiteral("classname")).toString()};
        // The first row of a group creates it, and the resize gives it four zero sums. For later
        // rows the resize changes nothing.
        QList<Money>& sums = groups[key];
        sums.resize(summed.size());
        for (int i = 0; i < summed.size(); ++i)
            sums[i] += Money::fromDouble(r.value(summed[i]).toDouble());
    }
    ListedRows out;
    for (const auto& [key, sums] : groups) {
        QSqlRecord r;
        QSqlField code(QStringLiteral("code"), QMetaType(QMetaType::QString));
        code.setValue(key.first);
        r.append(code);
        QSqlField name(QStringLiteral("name"), QMetaType(QMetaType::QString));
        name.setValue(key.second);
        r.append(name);
        for (int i = 0; i < quantities.size(); ++i)
            appendValue(r, quantities[i], sums[i].toDouble());
        out.rows << r;
    }
    // In an amount grouping these four sums equal the list's jhze, xsze, thze and xsthze sums.
    out.sums = columnSums(out.rows, quantities);
    return R::success(out);
}

mc::QueryColumns goodsMovementColumns()
{
    using Kind = mc::QueryColumn::Kind;
    // The columns marked true are exactly those in summedMovementColumns.
    return {
        {QStringLiteral("classname"), QStringLiteral("商品类别")},
        {QStringLiteral("jthdate"), QStringLiteral("日期"), Kind::Date},
        {QStringLiteral("spno"), QStringLiteral("商品代码")},
        {QStringLiteral("spname"), QStringLiteral("商品姓名")},
        {QStringLiteral("czsm"), QStringLiteral("项目")},
        {QStringLiteral("dj"), QStringLiteral("单价"), Kind::Money},
        {QStringLiteral("jhsl"), QStringLiteral("进货|数量"), Kind::Count, true},
        {QStringLiteral("jhze"), QStringLiteral("进货|总额"), Kind::Money, true},
        {QStringLiteral("thsl"), QStringLiteral("采购退货|数量"), Kind::Count, true},
        {QStringLiteral("thze"), QStringLiteral("采购退货|总额"), Kind::Money, true},
        {QStringLiteral("xssl"), QStringLiteral("销售|数量"), Kind::Count, true},
        {QStringLiteral("xsze"), QStringLiteral("销售|总额"), Kind::Money, true},
        {QStringLiteral("cbdj"), QStringLiteral("销售|成本单价"), Kind::Money},
        {QStringLiteral("xsml"), QStringLiteral("销售|毛利"), Kind::Money, true},
        {QStringLiteral("xsthsl"), QStringLiteral("销售退货|数量"), Kind::Count, true},
        {QStringLiteral("xsthze"), QStringLiteral("销售退货|总额"), Kind::Money, true},
        {QStringLiteral("xfdh"), QStringLiteral("消费单号")},
    };
}

mc::QueryColumns goodsTotalsColumns(GoodsTotals g)
{
    using Kind = mc::QueryColumn::Kind;
    const bool byGoods = g == GoodsTotals::QuantityByGoods || g == GoodsTotals::AmountByGoods;
    const bool amounts = g == GoodsTotals::AmountByGoods || g == GoodsTotals::AmountByClass;
    // The amount groupings sum quantities × price in the same columns; their titles say so.
    const Kind kind = amounts ? Kind::Money : Kind::Count;
    const QString what = amounts ? QStringLiteral("金额") : QStringLiteral("数量");
    return {
        {QStringLiteral("code"), byGoods ? QStringLiteral("商品代码") : QStringLiteral("类别代码")},
        {QStringLiteral("name"), byGoods ? QStringLiteral("商品名称") : QStringLiteral("类别名称")},
        {QStringLiteral("jhsl"), QStringLiteral("进货") + what, kind, true},
        {QStringLiteral("xssl"), QStringLiteral("销售") + what, kind, true},
        {QStringLiteral("thsl"), QStringLiteral("采购退货") + what, kind, true},
        {QStringLiteral("xsthsl"), QStringLiteral("销售退货") + what, kind, true},
    };
}

}  // namespace mc::reports
