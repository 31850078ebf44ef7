#pragma once
// 会员信息编辑: the member's own data changed — name, personal details, photo, introducer,
// password and custom fields. The class, balance, uses and dates are not edited here; the
// operations of the card's life change those.

#include "member_row.h"
#include "result.h"
#include "session.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace mc::members {

struct MemberEditInput {
    MemberKey member;
    QString membername;
    QString sex;
    QString sfzh;
    QDate birthday;  // invalid: taken from the identity number when it holds one, else none
    QString gzdw, txdz, yzbm, movetel, jttel, worktel, workcz;
    QString memberphoto;
    QString rhjsr;     // introducer's member number
    QString password;  // empty: the stored password stays as it is
    // Custom fields by column name, as typed; a field left out keeps its value.
    QHash<QString, QVariant> custom;
};

// The member's current values as the edit window shows them (the password left empty).
// Nothing when there is no such member. Throws db::DbError.
std::optional<MemberEditInput> editValues(const QSqlDatabase& db, const MemberKey& key);

// Checks in order — "身份证号输入错误", "姓名必须录入", the custom fields ("自定义字段" + caption +
// "不能为空" / "的内容不正确" / "不存在") — then in one transaction writes the row with the
// name's pinyin, `xgdate` and `xgdh`, and logs it. Done with "保存完成" and the member row.
mc::Result<QVariantMap> editMember(const QSqlDatabase& db, const Session& session, const MemberEditInput& input);

}  // namespace mc::members
