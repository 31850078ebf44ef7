#pragma once
// The department tree (`zl_dep`): two characters of the code per level, a child's code is its
// parent's code and two digits. New departments take the first free number of their level.

#include "result.h"
#include "session.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace mc::staff {

struct Department {
    QString code;    // dep_id
    QString name;    // dep_name
    QString parent;  // dep_sid
    int level() const { return int(code.size() / 2); }
};

// Every department in tree order (code, then parent).
QList<Department> departments(const QSqlDatabase& db);

// The first free number after reading the taken numbers in order: 01, 02, 04 give 3.
int firstFreeNumber(const QList<int>& takenInOrder);

enum class Placement {
    Sibling,  // beside `selected`; a top-level department when nothing is selected
    Child,    // under `selected`
};

// Adds a department; the new row comes back. Refused with "请先选择要操作的部门" for a child
// without a selection, and with a plain message when the level already holds number 99.
Result<Department> addDepartment(const QSqlDatabase& db, const QString& name, const QString& selected,
                                 Placement placement, const Session& session);
Done renameDepartment(const QSqlDatabase& db, const QString& code, const QString& name, const Session& session);
// Deletes the department and every department under it in one transaction; staff keep their
// codes. Done with "删除成功" and the number of rows deleted.
Result<int> deleteDepartment(const QSqlDatabase& db, const QString& code, const Session& session);

}  // namespace mc::staff
