#pragma once
// Reads a query's filter from the keys of a command's JSON object. Every key must be one the
// query knows and of its type; the first that is not is named in plain words, and nothing else
// is read after it.

#include "member_query.h"

#include <QDate>
#include <QJsonObject>
#include <QStringList>

namespace mc::reports {

class FilterKeys {
public:
    FilterKeys(QJsonObject keys, const QStringList& known);

    // Empty when the key is missing.
    QString text(const QString& key);
    // "yyyy-MM-dd" (a time after it is ignored); `fallback` when the key is missing.
    QDate date(const QString& key, const QDate& fallback);
    // Kinds out of `known`, as an array of texts or one text separated by "," or "、"; empty when
    // the key is missing.
    QStringList kinds(const QString& key, const QStringList& known);
    // The combined member query's conditions: [{"column", "op", "value", "join": "and"|"or"}].
    mc::members::MemberConditions conditions(const QString& key);

    // The first problem found so far; empty when every key read well.
    const QString& problem() const { return problem_; }

private:
    QJsonValue value(const QString& key, QJsonValue::Type type, const char* typeName);

    QJsonObject keys_;
    QString problem_;
};

// The first and the last day of the month `day` is in: the query windows' default dates.
std::pair<QDate, QDate> monthAround(const QDate& day);

}  // namespace mc::reports
