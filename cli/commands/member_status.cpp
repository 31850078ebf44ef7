// report-loss and restore: 挂失 and 取消挂失 of member management. {"memberno" or "card",
// "password"} → the member row with its new status, or the refusal.

#include "member_key.h"
#include "member_status.h"

namespace mc::cli {

namespace {

template <auto change>
Output statusCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    loadSettingsCache(db);
    return memberOutput(change(db, session, {memberKeyOf(input), input.text(QStringLiteral("password"))}));
}

const QList<Key> statusKeys = {{QStringLiteral("memberno"), KeyType::Text},
                               {QStringLiteral("card"), KeyType::Text},
                               {QStringLiteral("password"), KeyType::Text}};

const Registration loss{{QStringLiteral("report-loss"), QStringLiteral("N9"), statusKeys, {memberKeyNames},
                         statusCommand<members::reportLoss>}};
const Registration restore{{QStringLiteral("restore"), QStringLiteral("N9"), statusKeys, {memberKeyNames},
                            statusCommand<members::restoreLoss>}};

}  // namespace

}  // namespace mc::cli
