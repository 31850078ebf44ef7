// staff: the staff list and entry. `action` "list" (the default; `dep_id` narrows it to one
// department), "add" (with `auto`: the next automatic code when `ygid` is empty) or "edit"
// (every field of the staff member `ygid`); with `ygjbgz` the base wage is set as well.

#include "command.h"
#include "json_rows.h"
#include "staff_members.h"
#include "wage_settings.h"

namespace mc::cli {

namespace {

// Copies the staff fields from the input. Birthday is set only when given, so otherwise it keeps
// StaffInput's default.
staff::StaffInput staffOf(const Input& input)
{
    staff::StaffInput s;
    s.ygid = input.text(QStringLiteral("ygid"));
    s.ygname = input.text(QStringLiteral("ygname"));
    s.dep_id = input.text(QStringLiteral("dep_id"));
    s.yglb = input.text(QStringLiteral("yglb"));
    s.sex = input.text(QStringLiteral("sex"));
    s.sfz = input.text(QStringLiteral("sfz"));
    if (input.has(QStringLiteral("birthday")))
        s.birthday = input.date(QStringLiteral("birthday")).date();
    s.address = input.text(QStringLiteral("address"));
    s.lxtel = input.text(QStringLiteral("lxtel"));
    s.movtel = input.text(QStringLiteral("movtel"));
    return s;
}

// With no "action" key the command lists staff. "add" and "edit" both build a StaffInput, and any
// other action fails at the end.
Output staffCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const QString action = input.has(QStringLiteral("action")) ? input.text(QStringLiteral("action")) : QStringLiteral("list");
    if (action == QStringLiteral("list")) {
        // The department filter is passed through as given, and rows are rendered with the "gsyg"
        // table's conversions.
        QSqlQuery q = staff::staffList(db, input.text(QStringLiteral("dep_id")));
        return Output::success({{QStringLiteral("staff"), rowsToJson(q, "gsyg")}});
    }
    staff::StaffInput s = staffOf(input);
    if (action == QStringLiteral("add")) {
        // An automatic code is drawn only when "ygid" is empty and "auto" is set, so an explicit
        // code always wins. Its width comes from staffCodeWidth.
        if (s.ygid.isEmpty() && input.flag(QStringLiteral("auto")))
            s.ygid = staff::nextStaffCode(db, staff::staffCodeWidth(db));
        // added.value is the code stored, which may be the generated one. It is used both for the
        // wage and in the answer.
        const auto added = staff::addStaff(db, s, session);
        if (!added)
            return Output::failure(added);
        // The wage is set only after the add succeeded. If setting it fails, the added staff
        // member stays, yet the command reports failure.
        if (input.has(QStringLiteral("ygjbgz"))) {
            const Done wage = staff::setBaseWage(db, added.value, input.money(QStringLiteral("ygjbgz")), session);
            if (!wage)
                return Output::failure(wage);
        }
        return Output::success({{QStringLiteral("ygid"), added.value}}, added.message);
    }
    if (action == QStringLiteral("edit")) {
        // Every field of the StaffInput is passed, including fields whose keys were not given.
        const Done edited = staff::editStaff(db, s, session);
        if (!edited)
            return Output::failure(edited);
        if (input.has(QStringLiteral("ygjbgz"))) {
            // As with add, a failed wage update leaves the edit saved but makes the command fail.
            const Done wage = staff::setBaseWage(db, s.ygid, input.money(QStringLiteral("ygjbgz")), session);
            if (!wage)
                return Output::failure(wage);
        }
        return Output::success({{QStringLiteral("ygid"), s.ygid}}, edited.message);
    }
    return Output::failure(QStringLiteral("action 只能是 list、add 或 edit"));
}

// No key is required here. Which fields an add or edit needs is left to addStaff and editStaff.
const Registration registration{{
    QStringLiteral("staff"),
    QStringLiteral("R1"),  // 员工录入
    {{QStringLiteral("action"), KeyType::Text},
     {QStringLiteral("ygid"), KeyType::Text},
     {QStringLiteral("ygname"), KeyType::Text},
     {QStringLiteral("dep_id"), KeyType::Text},
     {QStringLiteral("yglb"), KeyType::Text},
     {QStringLiteral("sex"), KeyType::Text},
     {QStringLiteral("sfz"), KeyType::Text},
     {QStringLiteral("birthday"), KeyType::Date},
     {QStringLiteral("address"), KeyType::Text},
     {QStringLiteral("lxtel"), KeyType::Text},
     {QStringLiteral("movtel"), KeyType::Text},
     {QStringLiteral("auto"), KeyType::Bool},
     {QStringLiteral("ygjbgz"), KeyType::Number}},
    {},
    staffCommand,
}};

}  // namespace

}  // namespace mc::cli
