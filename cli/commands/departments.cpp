// departments: the department tree. `action` "list" (the default) gives every department;
// "add" adds one beside `dep_id` (a top-level one without it), "add-child" under `dep_id`,
// "rename" names `dep_id` anew, "delete" removes `dep_id` and every department under it.

#include "command.h"
#include "departments.h"

namespace mc::cli {

namespace {

using staff::Department;

// Turns one department into the reply's keys: its code as dep_id, its name as dep_name and its
// parent code as dep_sid.
QJsonObject departmentJson(const Department& d)
{
    return {{QStringLiteral("dep_id"), d.code}, {QStringLiteral("dep_name"), d.name}, {QStringLiteral("dep_sid"), d.parent}};
}

// Wraps every department from staff::departments in a "departments" array; list, rename and delete
// all answer with this whole tree.
QJsonObject listOf(const QSqlDatabase& db)
{
    QJsonArray rows;
    for (const Department& d : staff::departments(db))
        rows.append(departmentJson(d));
    return {{QStringLiteral("departments"), rows}};
}

Output departments(const Input& input, const Session& session, const QSqlDatabase& db)
{
    // The default applies only when the key is missing, so an explicit empty action falls through
    // to the failure at the end.
    const QString action = input.has(QStringLiteral("action")) ? input.text(QStringLiteral("action")) : QStringLiteral("list");
    const QString code = input.text(QStringLiteral("dep_id"));
    const QString name = input.text(QStringLiteral("dep_name"));
    if (action == QStringLiteral("list"))
        return Output::success(listOf(db));
    // Both adds share one call and differ only in Placement: "add" places the new department
    // beside dep_id and "add-child" places it under dep_id.
    if (action == QStringLiteral("add") || action == QStringLiteral("add-child")) {
        const auto added = staff::addDepartment(db, name, code,
                                                action == QStringLiteral("add") ? staff::Placement::Sibling : staff::Placement::Child,
                                                session);
        if (!added)
            return Output::failure(added);
        // Unlike the other actions, an add answers with the new department alone rather than the
        // whole tree.
        return Output::success(departmentJson(added.value), QStringLiteral("保存完成"));
    }
    if (action == QStringLiteral("rename")) {
        const Done renamed = staff::renameDepartment(db, code, name, session);
        return renamed ? Output::success(listOf(db), QStringLiteral("保存完成")) : Output::failure(renamed);
    }
    if (action == QStringLiteral("delete")) {
        const auto deleted = staff::deleteDepartment(db, code, session);
        if (!deleted)
            return Output::failure(deleted);
        QJsonObject values = listOf(db);
        // After a delete the reply is the remaining tree plus "deleted", which holds the value
        // returned by deleteDepartment.
        values.insert(QStringLiteral("deleted"), deleted.value);
        return Output::success(values, deleted.message);
    }
    // Action names are compared exactly and case-sensitively, so "List" or "ADD" ends here.
    return Output::failure(QStringLiteral("action 只能是 list、add、add-child、rename 或 delete"));
}

const Registration registration{{
    QStringLiteral("departments"),
    QStringLiteral("B1"),  // 公司部门设置
    {{QStringLiteral("action"), KeyType::Text},
     {QStringLiteral("dep_id"), KeyType::Text},
     {QStringLiteral("dep_name"), KeyType::Text}},
    {},
    departments,
}};

}  // namespace

}  // namespace mc::cli
