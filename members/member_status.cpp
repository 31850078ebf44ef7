/*
 * Reports a member's card lost or undoes that. Both public calls hand their refusal rule, new
 * status and log text to one shared routine. Inside a transaction, that routine finds the member,
 * applies the status refusal, checks the password, logs the change, sets cardstatus and rereads
 * the row. Any refusal returns before the commit.
 */
#include "member_status.h"

#include "database.h"
#include "services.h"
#include "transaction.h"

namespace mc::members {

namespace {

const QString normal = QStringLiteral("正常");
const QString lost = QStringLiteral("挂失");
const QString cancelled = QStringLiteral("注销");
const QString feeUnpaid = QStringLiteral("未缴年费");

// These refusals hold in both directions: a cancelled card, or one whose annual fee is unpaid,
// cannot change. Empty text means no objection.
QString commonRefusal(const QString& status)
{
    if (status == cancelled)
        return QStringLiteral("该会员已经注销!");
    if (status == feeUnpaid)
        return QStringLiteral("该会员未缴年费,已处于不能使用的状态，无法挂失!");
    return {};
}

using Refusal = mc::Result<QVariantMap>;

Refusal changeStatus(const QSqlDatabase& db, const Session& session, const StatusInput& input,
                     QString (*refusal)(const QString&), const QString& newStatus, const QString& logText)
{
    try {
        db::Transaction t(db);
        const auto member = findMember(db, input.member);
        if (!member)
            return Refusal::failure(noSuchMember);
        // The status is read from the row found inside this transaction, so the refusal follows
        // the stored status, not the window's copy.
        if (const QString refused = refusal(member->value(QStringLiteral("cardstatus")).toString()); !refused.isEmpty())
            return Refusal::failure(refused);
        if (!passwordMatches(*member, input.password))
            return Refusal::failure(wrongPassword, QStringLiteral("password"));
        const QString memberno = member->value(QStringLiteral("memberno")).toString();
        // The operator log gets member number, name and action text joined with no separator.
        czgc(db, session, memberno + member->value(QStringLiteral("membername")).toString() + logText);
        db::exec(db, QStringLiteral("update membercurlist set cardstatus = ? where pid = ?"),
                 {newStatus, member->value(QStringLiteral("pid"))});
        // The row is read again after the update, so the caller gets the new cardstatus rather
        // than the one found above.
        const auto changed = findMember(db, MemberKey{0, memberno, {}});
        t.commit();
        return Refusal::success(*changed, QStringLiteral("保存完成"));
    } catch (const db::DbError& e) {
        return Refusal::failure(e.saveMessage());
    }
}

}  // namespace

QString lossRefusal(const QString& cardstatus)
{
    // For example, an already lost card gets its own refusal, a normal one gets empty text and may
    // be reported lost, and a cancelled one gets the shared message.
    return cardstatus == lost ? QStringLiteral("该会员已经挂失!") : commonRefusal(cardstatus);
}

QString restoreRefusal(const QString& cardstatus)
{
    // Undoing is the mirror case: a normal card is refused because there is no loss to undo.
    return cardstatus == normal ? QStringLiteral("该会员未挂失!") : commonRefusal(cardstatus);
}

mc::Result<QVariantMap> reportLoss(const QSqlDatabase& db, const Session& session, const StatusInput& input)
{
    return changeStatus(db, session, input, lossRefusal, lost, QStringLiteral("挂失卡"));
}

mc::Result<QVariantMap> restoreLoss(const QSqlDatabase& db, const Session& session, const StatusInput& input)
{
    return changeStatus(db, session, input, restoreRefusal, normal, QStringLiteral("取消挂失"));
}

}  // namespace mc::members
