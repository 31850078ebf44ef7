/*
 * Adds the described columns that an account set lacks, one alter table per column. Missing
 * columns are found by name in the driver's record of each table.
 */
#include "schema_upgrade.h"

#include "database.h"
#include "ddl.h"
#include "table.h"

#include <QSqlRecord>

namespace mc::db {

void addMissingColumns(const QSqlDatabase& db)
{
    const Engine engine = engineOf(db);
    for (const schema::Table& table : schema::accountSetTables()) {
        const QSqlRecord present = db.record(QString::fromUtf8(table.name.data(), qsizetype(table.name.size())));
        // An empty record is taken as a table the set lacks, and it is skipped, not created.
        if (present.isEmpty())
            continue;
        for (const schema::Column& column : table.columns) {
            // A key column cannot be added to a table that has rows; every set has its keys.
            if (column.type == schema::ColumnType::AutoKey ||
                present.contains(QString::fromUtf8(column.name.data(), qsizetype(column.name.size()))))
                continue;
            exec(db, QStringLiteral("alter table %1 add column %2")
                         .arg(QString::fromStdString(schema::quoteName(table.name)),
                              QString::fromStdString(schema::columnDefinition(table, column, engine))));
        }
    }
}

}  // namespace mc::db
