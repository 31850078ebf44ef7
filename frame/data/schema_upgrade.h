#pragma once
// Brings an account set made by an older version up to the table description: a column the
// description has and the set lacks is added, so a newer operation does not fail on an older set.

#include <QSqlDatabase>

namespace mc::db {

// Adds every described column missing from a table the set has; tables it lacks are left alone.
// Existing columns and rows are untouched. Throws DbError.
void addMissingColumns(const QSqlDatabase& db);

}  // namespace mc::db
