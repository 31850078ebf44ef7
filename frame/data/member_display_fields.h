#pragma once
// The `selffields` rows of the built-in member columns (sysfield true): they let the field
// display settings (字段设置) decide which member columns the member grids show, in which order,
// with which titles and widths.

#include <QSqlDatabase>

namespace mc::db {

// Adds the row of every built-in member column that has none yet; rows already there, and the
// shop's settings in them, stay as they are. Throws DbError.
void addBuiltInMemberFields(const QSqlDatabase& db);

}  // namespace mc::db
