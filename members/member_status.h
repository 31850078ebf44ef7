#pragma once
// 挂失 and 取消挂失: a member's card reported lost and the loss undone. The window checks the status
// and asks for the member's password before it calls these; each checks both again inside its
// transaction, sets the status, logs it and hands back the member row as it now is.

#include "member_row.h"
#include "result.h"
#include "session.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace mc::members {

struct StatusInput {
    MemberKey member;
    QString password;  // as typed; needed when the member has one
};

// The refusal of a member with this status, or an empty text when the card may be reported lost.
QString lossRefusal(const QString& cardstatus);
// The same for undoing a loss.
QString restoreRefusal(const QString& cardstatus);

// Done with the member row after the change; refused with the status's message, noSuchMember,
// or wrongPassword, nothing changed.
mc::Result<QVariantMap> reportLoss(const QSqlDatabase& db, const Session& session, const StatusInput& input);
mc::Result<QVariantMap> restoreLoss(const QSqlDatabase& db, const Session& session, const StatusInput& input);

}  // namespace mc::members
