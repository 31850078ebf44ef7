/*
 * Turns search input into SQL over the member table joined with its card class. conditionSql maps
 * each condition to a typed built-in or custom column, checks the operator and reads the value as
 * that type. It joins the parts into one parenthesised where text with bound parameters.
 * memberList uses it for a combined search, or else builds simple equality and prefix filters
 * itself. customFieldValues lists a custom column's distinct values for choice lists, and
 * memberGridFields picks the columns the grid shows.
 */
#include "member_query.h"

#include "custom_fields.h"
#include "database.h"
#include "dialect.h"

#include <optional>

namespace mc::members {

namespace {

// The type decides how a typed value is read and bound, and which refusal an unreadable value
// gets.
enum class Type { Text, Decimal, Integer, Date };

struct Column {
    QString sql;        // the expression compared
    Type type = Type::Text;
    QString badValue;   // the refusal for a value that does not read as the type; empty: by type
};

// Prefix for every column expression, e.g. "membercurlist.curmoney".
const QString table = QStringLiteral("membercurlist.");

// The refusal for an unreadable value of each type. Text is never unreadable, so it has none.
QString badValueByType(Type type)
{
    switch (type) {
    case Type::Date:
        return QStringLiteral("选择的字段是日期类型,输入的值不是一个日期类型");
    case Type::Decimal:
        return QStringLiteral("选择的字段是小数类型,输入的值不是一个小数类型");
    case Type::Integer:
        return QStringLiteral("选择的字段是整数类型,输入的值不是一个整数类型");
    case Type::Text:
        break;
    }
    return {};
}

// The built-in columns a condition may name, with the refusal the combined query gives for each.
std::optional<Column> builtInColumn(const db::Dialect& dialect, const QString& name)
{
    static const QStringList texts = {"memberno", "truecard", "membername", "memberpym", "cardno", "cardstatus",
                                      "sex",      "gzdw",     "txdz",       "sfzh",      "yzbm",   "movetel",
                                      "jttel",    "worktel",  "workcz",     "rhjsr",     "jsrname", "khjkfs"};
    // syyhje and sjckje carry an empty message, so their refusal falls back to badValueByType.
    static const QList<std::pair<QString, QString>> decimals = {
        {"curmoney", "查询余额输入不正确"}, {"ljczje", "累计存款的金额输入不正确"}, {"xfze", "消费总额输入不正确"},
        {"syyhje", ""},                     {"sjckje", ""}};
    static const QList<std::pair<QString, QString>> integers = {{"curcs", "查询剩余次数输入不正确"},
                                                                {"xfjf", "消费积分输入不正确"},
                                                                {"xfcs", "消费次数输入不正确"},
                                                                {"memberage", "年龄输入不正确"}};
    static const QStringList dates = {"khdate", "dqdate", "birthday"};
    if (texts.contains(name))
        return Column{table + name, Type::Text, {}};
    for (const auto& [column, message] : decimals)
        if (column == name)
            return Column{table + name, Type::Decimal, message};
    for (const auto& [column, message] : integers)
        if (column == name)
            return Column{table + name, Type::Integer, message};
    if (dates.contains(name))
        return Column{table + name, Type::Date, {}};
    // Birth month, day and year are not columns but expressions the dialect builds over birthday,
    // compared as integers.
    const QString birthday = table + QStringLiteral("birthday");
    if (name == birthMonthColumn)
        return Column{dialect.monthOf(birthday), Type::Integer, {}};
    if (name == birthDayColumn)
        return Column{dialect.dayOf(birthday), Type::Integer, {}};
    if (name == birthYearColumn)
        return Column{dialect.yearOf(birthday), Type::Integer, QStringLiteral("出生年份输入不正确")};
    return std::nullopt;
}

// Matches the name in any letter case, but the expression keeps the definition's own spelling.
// Types other than date, integer and decimal compare as text.
std::optional<Column> customColumn(const QList<CustomField>& fields, const QString& name)
{
    for (const CustomField& f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const Type type = f.type == QStringLiteral("日期")   ? Type::Date
                          : f.type == QStringLiteral("整数") ? Type::Integer
                          : f.type == QStringLiteral("小数") ? Type::Decimal
                                                              : Type::Text;
        return Column{table + f.name, type, {}};
    }
    return std::nullopt;
}

// The value bound for a comparison with a column of this type; invalid when it does not read.
QVariant boundValue(Type type, const QString& typed)
{
    // Numbers and dates are read from the trimmed text; text is bound exactly as typed.
    const QString text = typed.trimmed();
    bool ok = false;
    switch (type) {
    case Type::Text:
        return typed;
    case Type::Decimal: {
        const double v = text.toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case Type::Integer: {
        const qlonglong v = text.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case Type::Date: {
        // A date may be typed alone or with a time of day. Either way the day is bound as
        // yyyy-MM-dd text, to be compared with the dialect's dayText of the column.
        QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            day = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).date();
        return day.isValid() ? QVariant(day.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    }
    }
    return {};
}

// The plain operators. "like" is handled apart and only for text columns.
const QStringList comparisons = {QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
                                 QStringLiteral("<="), QStringLiteral("=")};

}  // namespace

// No conditions gives an empty where, which memberList leaves out. Each later condition's join
// word goes before its part, so the first condition's join is never used. Mixed and/or follow SQL
// precedence, where and binds tighter than or.
mc::Result<ConditionSql> conditionSql(const QSqlDatabase& db, const MemberConditions& conditions)
{
    using Refusal = mc::Result<ConditionSql>;
    ConditionSql out;
    if (conditions.isEmpty())
        return Refusal::success(out);
    const db::Dialect dialect(db::engineOf(db));
    const QList<CustomField> custom = customFields(db);
    QString where;
    for (const MemberCondition& c : conditions) {
        std::optional<Column> column = builtInColumn(dialect, c.column);
        if (!column)
            column = customColumn(custom, c.column);
        if (!column)
            return Refusal::failure(QStringLiteral("无法按该字段查询: ") + c.column);
        // "like" is matched in any letter case; the other operators must match exactly.
        const bool like = c.op.compare(QStringLiteral("like"), Qt::CaseInsensitive) == 0;
        if (!comparisons.contains(c.op) && !(like && column->type == Type::Text))
            return Refusal::failure(QStringLiteral("无法按该比较查询: ") + c.op);
        const QVariant value = boundValue(column->type, c.value);
        if (!value.isValid())
            return Refusal::failure(column->badValue.isEmpty() ? badValueByType(column->type) : column->badValue);

        QString part;
        if (like) {
            part = dialect.containsCondition(column->sql);
            // The pattern is built from the raw typed value, not the bound one.
            out.params << db::Dialect::prefixPattern(c.value);
        } else if (column->type == Type::Date) {
            part = dialect.dayText(column->sql) + c.op + u'?';
            out.params << value;
            // A card that never expires (dqdate equal to lastnfdate) is valid past any day and
            // expires on none.
            if (c.column == QStringLiteral("dqdate")) {
                // ">" and ">=" also take in never-expiring cards; "<", "<=" and "=" leave them
                // out.
                part = c.op.startsWith(u'>')
                           ? QStringLiteral("(%1 or membercurlist.dqdate = membercurlist.lastnfdate)").arg(part)
                           : QStringLiteral("(%1 and membercurlist.dqdate <> membercurlist.lastnfdate)").arg(part);
            }
        } else {
            // Other types compare the column itself, e.g. "membercurlist.curmoney>?" bound with a
            // double.
            part = column->sql + c.op + u'?';
            out.params << value;
        }
        if (!where.isEmpty())
            where += c.join == MemberCondition::Join::Or ? QStringLiteral(" or ") : QStringLiteral(" and ");
        where += part;
    }
    // The parentheses keep an or inside from escaping the and clauses that memberList adds around
    // it.
    out.where = u'(' + where + u')';
    return Refusal::success(out);
}

// Only custom columns can be listed; any other name gives an empty list. Values are formatted per
// type before duplicates are dropped. So 3.499 and 3.5 both show once as "3.50", and date-times on
// one day show as one date.
QStringList customFieldValues(const QSqlDatabase& db, const QString& column)
{
    const std::optional<Column> c = customColumn(customFields(db), column);
    if (!c)
        return {};
    QStringList out;
    QSqlQuery q = db::exec(db, QStringLiteral("select distinct %1 from membercurlist where %1 is not null order by %1")
                                   .arg(c->sql));
    while (q.next()) {
        const QVariant v = q.value(0);
        QString text;
        if (c->type == Type::Date)
            text = db::toDateTime(v).toString(QStringLiteral("yyyy-MM-dd"));
        else if (c->type == Type::Decimal)
            text = QString::number(v.toDouble(), 'f', 2);
        else
            text = v.toString();
        if (!text.isEmpty() && !out.contains(text))
            out << text;
    }
    return out;
}

// Pads a short number with leading zeros to memberws digits: with memberws 6, "42" becomes
// "000042". A number already that long or longer, a blank one, or any number when memberws is 0
// stays as typed, trimmed.
QString searchedMemberNo(const QString& typed, int memberws)
{
    const QString number = typed.trimmed();
    return memberws > 0 && !number.isEmpty() && number.size() < memberws ? number.rightJustified(memberws, u'0')
                                                                          : number;
}

mc::Result<std::optional<QSqlQuery>> memberList(const QSqlDatabase& db, int memberws, const MemberSearch& search)
{
    using Refusal = mc::Result<std::optional<QSqlQuery>>;
    // The member numbered "0000" is always left out of the list.
    QStringList where = {QStringLiteral("membercurlist.memberno <> ?")};
    QVariantList params = {QStringLiteral("0000")};
    // A combined search adds no cancelled filter, so it can list cancelled members; the simple
    // search leaves them out.
    if (search.combined) {
        const auto condition = conditionSql(db, *search.combined);
        if (!condition)
            return Refusal::failure(condition.message);
        if (!condition.value.where.isEmpty()) {
            where << condition.value.where;
            params += condition.value.params;
        }
    } else {
        where << QStringLiteral("membercurlist.cardstatus <> ?");
        params << QStringLiteral("注销");
        const db::Dialect dialect(db::engineOf(db));
        // Each filter applies only when its value is non-empty, and all filters join with and.
        auto add = [&](const QString& value, const QString& condition, const QVariant& bound) {
            if (value.isEmpty())
                return;
            where << condition;
            params << bound;
        };
        const QString memberno = searchedMemberNo(search.memberno, memberws);
        add(memberno, QStringLiteral("membercurlist.memberno = ?"), memberno);
        add(search.truecard, QStringLiteral("membercurlist.truecard = ?"), search.truecard);
        // Name search matches a prefix of the pinyin column or of the name column, as
        // search.pinyin chooses.
        add(search.name,
            dialect.containsCondition(search.pinyin ? QStringLiteral("membercurlist.memberpym")
                                                    : QStringLiteral("membercurlist.membername")),
            db::Dialect::prefixPattern(search.name));
        add(search.kind, QStringLiteral("cardclass.classname = ?"), search.kind);
        add(search.cardno, QStringLiteral("membercurlist.cardno = ?"), search.cardno);
    }
    return Refusal::success(db::browse(
        db,
        QStringLiteral("select membercurlist.*, cardclass.cardname, cardclass.classname, cardclass.czqs "
                       "from membercurlist left join cardclass on cardclass.cardno = membercurlist.cardno where ") +
            where.join(QStringLiteral(" and ")) + QStringLiteral(" order by membercurlist.memberno"),
        params));
}

// Only rows marked shown (isxs), in display order. A non-system row is kept only when its custom
// column exists, and a blank display falls back to the column name.
QList<GridField> memberGridFields(const QSqlDatabase& db)
{
    QStringList custom;
    // Lowercased so that matching against the definition names ignores case.
    for (const CustomField& f : customFields(db))
        custom << f.name.toLower();
    QList<GridField> out;
    QSqlQuery q = db::exec(db, QStringLiteral("select fieldname, display, fieldclass, xswidth, sysfield from selffields "
                                              "where isxs = ? order by xssx, pid"),
                           {true});
    while (q.next()) {
        const QString column = q.value(0).toString();
        if (!q.value(4).toBool() && !custom.contains(column.toLower()))
            continue;
        const QString display = q.value(1).toString();
        out << GridField{column, display.isEmpty() ? column : display, q.value(2).toString(), q.value(3).toInt()};
    }
    return out;
}

}  // namespace mc::members
