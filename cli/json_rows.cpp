/*
 * Converts SQL rows into JSON objects. The conversion for each column comes from the account-set
 * schema when both the table and the column are described there, and otherwise from the runtime
 * type of the value. A null value becomes JSON null before any type is looked at, and date-times
 * from either source are written in the db::canonical form.
 */
#include "json_rows.h"

#include "database.h"
#include "table.h"

#include <QJsonValue>
#include <QSqlRecord>

namespace mc::cli {

namespace {

using schema::ColumnType;

// A value that does not convert to a valid date-time becomes null instead of an empty or garbled
// string.
QJsonValue dateValue(const QVariant& v)
{
    const QDateTime dt = db::toDateTime(v);
    return dt.isValid() ? QJsonValue(db::canonical(dt)) : QJsonValue(QJsonValue::Null);
}

// The final fromVariant is reached only for a ColumnType the switch does not list.
QJsonValue byType(ColumnType type, const QVariant& v)
{
    switch (type) {
    case ColumnType::Boolean:
        return v.toBool();
    case ColumnType::DateTime:
        return dateValue(v);
    case ColumnType::AutoKey:
    case ColumnType::SmallInt:
    case ColumnType::Integer:
        return v.toLongLong();
    case ColumnType::Double:
        return v.toDouble();
    case ColumnType::Text:
    case ColumnType::Memo:
        return v.toString();
    }
    return QJsonValue::fromVariant(v);
}

// Without a schema column, only date and date-time values get special treatment; everything else
// keeps the JSON form Qt gives its variant type.
QJsonValue byValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return dateValue(v);
    default:
        return QJsonValue::fromVariant(v);
    }
}

}  // namespace

QJsonObject rowToJson(const QVariantMap& row, std::string_view table)
{
    // The table is looked up once per row; an undescribed table sends every column through
    // byValue.
    const schema::Table* described = schema::findTable(schema::accountSetTables(), table);
    QJsonObject json;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.value().isNull()) {
            json.insert(it.key(), QJsonValue::Null);
            continue;
        }
        const QByteArray name = it.key().toUtf8();
        const schema::Column* column =
            described ? schema::findColumn(*described, std::string_view(name.constData(), size_t(name.size()))) : nullptr;
        json.insert(it.key(), column ? byType(column->type, it.value()) : byValue(it.value()));
    }
    return json;
}

// The query is advanced to its end, so the caller's query object is used up afterwards.
QJsonArray queryRows(QSqlQuery& query, std::string_view table)
{
    QJsonArray rows;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        rows.append(rowToJson(row, table));
    }
    return rows;
}

}  // namespace mc::cli
