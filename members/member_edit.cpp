/*
 * Loads a member into the edit form and writes the edited form back. editValues fills
 * MemberEditInput from the member row: the text columns through the textColumns table, the custom
 * fields through customText. editMember validates the identity number, the name and the custom
 * values. It then, in one transaction, builds a single update of all columns, logs the change with
 * czgc and rereads the row by member number before committing. Both functions go through
 * customFields, so only custom columns that exist are read or written.
 */
#include "member_edit.h"

#include "custom_fields.h"
#include "database.h"
#include "registration_fields.h"
#include "services.h"
#include "transaction.h"
#include "utils/password.h"
#include "utils/pinyin.h"

namespace mc::members {

namespace {

using Refusal = mc::Result<QVariantMap>;

// The text columns the edit writes, each from its field of the input.
const std::pair<const char*, QString MemberEditInput::*> textColumns[] = {
    {"membername", &MemberEditInput::membername}, {"sex", &MemberEditInput::sex},
    {"sfzh", &MemberEditInput::sfzh},             {"gzdw", &MemberEditInput::gzdw},
    {"txdz", &MemberEditInput::txdz},             {"yzbm", &MemberEditInput::yzbm},
    {"movetel", &MemberEditInput::movetel},       {"jttel", &MemberEditInput::jttel},
    {"worktel", &MemberEditInput::worktel},       {"workcz", &MemberEditInput::workcz},
    {"memberphoto", &MemberEditInput::memberphoto}, {"rhjsr", &MemberEditInput::rhjsr},
};

// Turns a stored custom value into the text the form shows. Null gives empty text, a date gives
// yyyy-MM-dd, and anything else gives its string form.
QString customText(const CustomField& f, const QVariant& v)
{
    if (v.isNull())
        return {};
    if (f.type == QStringLiteral("日期"))
        return db::toDateTime(v).toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

}  // namespace

std::optional<MemberEditInput> editValues(const QSqlDatabase& db, const MemberKey& key)
{
    const auto row = findMember(db, key);
    if (!row)
        return std::nullopt;
    MemberEditInput in;
    // Only the pid is set in the key; editMember later finds the row through this key.
    in.member = MemberKey{row->value(QStringLiteral("pid")).toLongLong(), {}, {}};
    for (const auto& [column, field] : textColumns)
        in.*field = row->value(QLatin1String(column)).toString();
    const QVariant birthday = row->value(QStringLiteral("birthday"));
    if (!birthday.isNull())
        in.birthday = db::toDateTime(birthday).date();
    for (const CustomField& f : customFields(db))
        in.custom.insert(f.name, customText(f, row->value(f.name.toLower())));
    return in;
}

// Refusals come in a fixed order: an unreadable non-empty identity number, a blank name, the
// custom fields, then a missing member. The last two run inside the transaction, and a refusal
// there returns before commit.
mc::Result<QVariantMap> editMember(const QSqlDatabase& db, const Session& session, const MemberEditInput& in)
{
    const QString sfzh = in.sfzh.trimmed();
    std::optional<QDate> identityBirthday;
    if (!sfzh.isEmpty()) {
        identityBirthday = birthdayFromIdentity(sfzh);
        if (!identityBirthday)
            return Refusal::failure(QStringLiteral("身份证号输入错误"), QStringLiteral("sfzh"));
    }
    if (in.membername.trimmed().isEmpty())
        return Refusal::failure(QStringLiteral("姓名必须录入"), QStringLiteral("membername"));

    try {
        db::Transaction t(db);
        QStringList columns;
        QVariantList values;
        // A copy, so take can remove each known field. Whatever is left afterwards names no
        // existing custom column.
        QHash<QString, QVariant> given = in.custom;
        for (const CustomField& f : customFields(db)) {
            if (!given.contains(f.name))
                continue;
            // An invalid result means the text did not read as the type. A null result means
            // blank, refused only for a must-fill field.
            const QVariant v = typedValue(f, given.take(f.name).toString());
            if (!v.isValid())
                return Refusal::failure(QStringLiteral("自定义字段") + f.caption() + QStringLiteral("的内容不正确"), f.name);
            if (v.isNull() && f.mustFill)
                return Refusal::failure(QStringLiteral("自定义字段") + f.caption() + QStringLiteral("不能为空"), f.name);
            columns << f.name;
            values << v;
        }
        if (!given.isEmpty())
            return Refusal::failure(QStringLiteral("自定义字段") + given.constBegin().key() + QStringLiteral("不存在"));
        const auto member = findMember(db, in.member);
        if (!member)
            return Refusal::failure(noSuchMember);

        for (const auto& [column, field] : textColumns) {
            columns << QLatin1String(column);
            // The identity number is written trimmed; the other text columns are written as given.
            values << (QLatin1String(column) == QLatin1String("sfzh") ? sfzh : in.*field);
        }
        // A typed birthday wins, then the one read from the identity number. With neither, the
        // column is set null.
        const QDate birthday = in.birthday.isValid() ? in.birthday : identityBirthday.value_or(QDate());
        columns << QStringLiteral("birthday") << QStringLiteral("memberpym") << QStringLiteral("jsrname")
                << QStringLiteral("xgdate") << QStringLiteral("xgdh");
        // Looks up the introducer's name by member number; an empty rhjsr gives empty text.
        const QVariant introducer =
            in.rhjsr.isEmpty() ? QVariant()
                               : db::scalar(db, QStringLiteral("select membername from membercurlist where memberno = ?"),
                                            {in.rhjsr});
        values << (birthday.isValid() ? QVariant(birthday.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)))
               << getpy(in.membername, PinyinWhole, 255) << introducer.toString() << session.now << session.branch;
        // Without a typed password the stored one stays: it cannot be shown, so it is not rewritten.
        if (!in.password.isEmpty()) {
            columns << QStringLiteral("memberpwd");
            values << encodepwd(in.password);
        }
        const QString memberno = member->value(QStringLiteral("memberno")).toString();
        // Logged before the update and inside the same transaction, so a later failure rolls the
        // log entry back too.
        czgc(db, session, memberno + in.membername + QStringLiteral("修改会员信息"));
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = ?");
        // The pid goes last to match the final placeholder, the one in the where clause.
        values << member->value(QStringLiteral("pid"));
        db::exec(db, QStringLiteral("update membercurlist set %1 where pid = ?").arg(sets.join(u',')), values);
        // Reread inside the transaction, so the returned row shows exactly what this save wrote.
        const auto changed = findMember(db, MemberKey{0, memberno, {}});
        t.commit();
        return Refusal::success(*changed, QStringLiteral("保存完成"));
    } catch (const db::DbError& e) {
        return Refusal::failure(e.saveMessage());
    }
}

}  // namespace mc::members
