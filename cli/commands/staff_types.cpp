// staff-types: the staff types of 员工类别编辑. `action` "list" (the default), "add" (`yglbcode`,
// `yglb`, optionally `tcdx` and `xstc`), "edit" (the type named `yglb`; `yglbcode`, `tcdx`, `xstc`
// as given) or "delete" (the type named `yglb`).

#include "command.h"
#include "staff_types.h"

namespace mc::cli {

namespace {

// Rebuilt from staffTypes on every call. Add, edit and delete answer with this fresh list, so the
// caller sees the stored state.
QJsonObject listOf(const QSqlDatabase& db)
{
    QJsonArray rows;
    for (const staff::StaffType& t : staff::staffTypes(db))
        rows.append(QJsonObject{{QStringLiteral("yglbcode"), t.yglbcode},
                                {QStringLiteral("yglb"), t.yglb},
                                {QStringLiteral("tcdx"), t.tcdx},
                                {QStringLiteral("xstc"), t.xstc}});
    return {{QStringLiteral("types"), rows}};
}

Output staffTypesCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const QString action = input.has(QStringLiteral("action")) ? input.text(QStringLiteral("action")) : QStringLiteral("list");
    if (action == QStringLiteral("list"))
        return Output::success(listOf(db));
    // Types are matched by name ("yglb"). If several share a name, only the first one found is
    // kept.
    const QString name = input.text(QStringLiteral("yglb"));
    std::optional<staff::StaffType> type;
    for (const staff::StaffType& t : staff::staffTypes(db))
        if (t.yglb == name && !type)
            type = t;
    // For "add", any match is replaced by a fresh type with pid 0 and the given name. For every
    // other action a missing name fails here, before the action itself is checked.
    if (action == QStringLiteral("add"))
        type = staff::StaffType{0, {}, name};
    else if (!type)
        return Output::failure(QStringLiteral("没有该员工类别：") + name);
    // Deletes by the pid of the first type with that name.
    if (action == QStringLiteral("delete")) {
        const Done deleted = staff::deleteStaffType(db, type->pid, session);
        return deleted ? Output::success(listOf(db), QStringLiteral("删除成功")) : Output::failure(deleted);
    }
    // Reached with an unknown action only when the name exists; otherwise the missing-type failure
    // above came first.
    if (action != QStringLiteral("add") && action != QStringLiteral("edit"))
        return Output::failure(QStringLiteral("action 只能是 list、add、edit 或 delete"));
    // Only keys given overwrite fields. For "edit" the rest keep their stored values, and for
    // "add" they keep the fresh type's defaults.
    if (input.has(QStringLiteral("yglbcode")))
        type->yglbcode = input.text(QStringLiteral("yglbcode"));
    if (input.has(QStringLiteral("tcdx")))
        type->tcdx = input.text(QStringLiteral("tcdx"));
    if (input.has(QStringLiteral("xstc")))
        type->xstc = input.number(QStringLiteral("xstc"));
    const auto saved = staff::saveStaffType(db, *type, session);
    return saved ? Output::success(listOf(db), QStringLiteral("保存完成")) : Output::failure(saved);
}

const Registration registration{{
    QStringLiteral("staff-types"),
    QStringLiteral("N17"),  // 员工类型录入
    {{QStringLiteral("action"), KeyType::Text},
     {QStringLiteral("yglbcode"), KeyType::Text},
     {QStringLiteral("yglb"), KeyType::Text},
     {QStringLiteral("tcdx"), KeyType::Text},
     {QStringLiteral("xstc"), KeyType::Number}},
    {},
    staffTypesCommand,
}};

}  // namespace

}  // namespace mc::cli
