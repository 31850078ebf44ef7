/*
 * Reads typed values for a filter out of a JSON object and keeps the first problem it meets as a
 * message. The constructor rejects any key outside the known list. Once problem_ is set, every
 * later read gives an empty value or the fallback. A missing key is not a problem: its reader
 * gives an empty value or the fallback.
 */
#include "filter_keys.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace mc::reports {

FilterKeys::FilterKeys(QJsonObject keys, const QStringList& known) : keys_(std::move(keys))
{
    for (const QString& key : keys_.keys())
        if (!known.contains(key)) {
            problem_ = QStringLiteral("未知的键: ") + key;
            return;
        }
}

// A missing key gives a null value with no problem; a wrong type records a problem naming the key
// and the expected type.
QJsonValue FilterKeys::value(const QString& key, QJsonValue::Type type, const char* typeName)
{
    const QJsonValue v = keys_.value(key);
    if (!problem_.isEmpty() || v.isUndefined())
        return {};
    if (v.type() != type) {
        problem_ = QStringLiteral("%1 应为%2").arg(key, QString::fromUtf8(typeName));
        return {};
    }
    return v;
}

QString FilterKeys::text(const QString& key)
{
    return value(key, QJsonValue::String, "文本").toString();
}

QDate FilterKeys::date(const QString& key, const QDate& fallback)
{
    const QJsonValue v = value(key, QJsonValue::String, "日期");
    if (!v.isString())
        return fallback;
    // Only the first ten characters are parsed, so a date with a time after it still reads; a bad
    // date sets the problem and returns an invalid date, not the fallback.
    const QDate day = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        problem_ = key + QStringLiteral(" 应为日期 yyyy-MM-dd");
    return day;
}

QStringList FilterKeys::kinds(const QString& key, const QStringList& known)
{
    const QJsonValue v = keys_.value(key);
    if (!problem_.isEmpty() || v.isUndefined())
        return {};
    const QJsonArray items = v.toArray();
    // For a plain string, toArray() is empty and all_of is true, so the string test alone decides;
    // for an array, toString() is empty and the split adds nothing.
    const bool texts = std::all_of(items.begin(), items.end(), [](const QJsonValue& item) { return item.isString(); });
    if (!v.isString() && !(v.isArray() && texts)) {
        problem_ = key + QStringLiteral(" 应为文本或文本的数组");
        return {};
    }
    // A string such as A、B or A,B gives two kinds; each is trimmed, and the first unknown one
    // empties the whole result.
    QStringList given = v.toString().split(QRegularExpression(QStringLiteral("[,、]")), Qt::SkipEmptyParts);
    for (const QJsonValue& item : items)
        given << item.toString();
    QStringList out;
    for (const QString& kind : given) {
        if (!known.contains(kind.trimmed())) {
            problem_ = QStringLiteral("没有类别 %1；可选的类别：%2").arg(kind.trimmed(), known.join(QStringLiteral("、")));
            return {};
        }
        out << kind.trimmed();
    }
    return out;
}

mc::members::MemberConditions FilterKeys::conditions(const QString& key)
{
    using mc::members::MemberCondition;
    mc::members::MemberConditions out;
    for (const QJsonValue& item : value(key, QJsonValue::Array, "条件的数组").toArray()) {
        const QJsonObject c = item.toObject();
        // join may be left out, and then it means and; its case is ignored.
        const QString join = c.value(QStringLiteral("join")).toString(QStringLiteral("and")).toLower();
        const bool whole = item.isObject() && c.value(QStringLiteral("column")).isString() &&
                           c.value(QStringLiteral("op")).isString() && c.value(QStringLiteral("value")).isString();
        if (!whole || (join != QStringLiteral("and") && join != QStringLiteral("or"))) {
            problem_ = key + QStringLiteral(" 的每一项应为 {\"column\", \"op\", \"value\", \"join\": \"and\" 或 \"or\"}");
            return {};
        }
        out << MemberCondition{c.value(QStringLiteral("column")).toString(), c.value(QStringLiteral("op")).toString(),
                               c.value(QStringLiteral("value")).toString(),
                               join == QStringLiteral("or") ? MemberCondition::Join::Or : MemberCondition::Join::And};
    }
    return out;
}

std::pair<QDate, QDate> monthAround(const QDate& day)
{
    // The last day is the day before the next month's first, so it follows the month's length and
    // leap years.
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

}  // namespace mc::reports
