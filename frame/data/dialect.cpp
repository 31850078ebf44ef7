/*
 * Builds the SQL fragments that differ between PostgreSQL and SQLite, chosen by the engine the
 * Dialect was made with. Every method except limit and boolean checks whether engine_ is Postgres;
 * any other engine gets the SQLite form. The SQLite forms slice the canonical "yyyy-MM-dd
 * hh:mm:ss" text that dates are stored as, so they only hold for values stored in that form.
 * likePattern and prefixPattern escape the user's text to match the escape character that
 * containsCondition declares.
 */
#include "dialect.h"

namespace mc::db {

using schema::Engine;

QString Dialect::dayText(const QString& column) const
{
    // In the canonical text, characters 1–10 are the day, 6–10 are "MM-dd", 1–4 are the year, 6–7
    // the month and 9–10 the day; the substr calls below rely on these positions.
    return engine_ == Engine::Postgres ? QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column)
                                       : QStringLiteral("substr(%1, 1, 10)").arg(column);
}

QString Dialect::monthDayText(const QString& column) const
{
    return engine_ == Engine::Postgres ? QStringLiteral("to_char(%1, 'MM-DD')").arg(column)
                                       : QStringLiteral("substr(%1, 6, 5)").arg(column);
}

QString Dialect::yearOf(const QString& column) const
{
    return engine_ == Engine::Postgres
               ? QStringLiteral("cast(extract(year from %1) as integer)").arg(column)
               : QStringLiteral("cast(substr(%1, 1, 4) as integer)").arg(column);
}

QString Dialect::monthOf(const QString& column) const
{
    return engine_ == Engine::Postgres
               ? QStringLiteral("cast(extract(month from %1) as integer)").arg(column)
               : QStringLiteral("cast(substr(%1, 6, 2) as integer)").arg(column);
}

QString Dialect::dayOf(const QString& column) const
{
    return engine_ == Engine::Postgres
               ? QStringLiteral("cast(extract(day from %1) as integer)").arg(column)
               : QStringLiteral("cast(substr(%1, 9, 2) as integer)").arg(column);
}

QString Dialect::limit(int rows) const
{
    return QStringLiteral(" limit %1").arg(rows);
}

// The SQLite form pastes the expression text three times. For -2.5 the cast gives -2, which is
// above -2.5, so the case yields -2 - 1 = -3. For 2.5 the cast gives 2, which is kept.
QString Dialect::floorOf(const QString& expression) const
{
    // SQLite's cast cuts towards zero, which is the floor only for values at or above zero.
    return engine_ == Engine::Postgres
               ? QStringLiteral("cast(floor(%1) as bigint)").arg(expression)
               : QStringLiteral("(case when (%1) < cast((%1) as integer) then cast((%1) as integer) - 1 "
                                "else cast((%1) as integer) end)")
                     .arg(expression);
}

QString Dialect::boolean(bool value) const
{
    // Both engines read true/false; SQLite stores them as 1/0.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString Dialect::containsCondition(const QString& column) const
{
    // SQLite's like ignores case for ASCII only; lower() on both sides covers the rest alike.
    return engine_ == Engine::Postgres
               ? QStringLiteral("%1 ilike ? escape '\\'").arg(column)
               : QStringLiteral("lower(%1) like lower(?) escape '\\'").arg(column);
}

namespace {

// Puts a backslash before %, _ and the backslash itself, to pair with the escape '\' clause of
// containsCondition; for example, 5%_a becomes 5\%\_a.
QString escapedForLike(const QString& text)
{
    QString escaped;
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

QString Dialect::likePattern(const QString& text)
{
    return u'%' + escapedForLike(text) + u'%';
}

QString Dialect::prefixPattern(const QString& text)
{
    return escapedForLike(text) + u'%';
}

}  // namespace mc::db
