// cancel: 会员注销. The member by `memberno` or `card`; the window's tick boxes `refunddeposit`
// (退押金) and `refundbalance` (退余额, stored-value cards at the class's multiplier); `money` the
// refund when the operator overrides the proposal; `tkfs` the refund account (default 现金);
// `password` when the member has one.

#include "cancellation.h"
#include "member_operation_io.h"

namespace mc::cli {

namespace {

Output cancelCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const Result<int> pid = memberOf(input, db);
    if (!pid)
        return Output::failure(pid);
    members::CancellationInput in;
    in.pid = pid.value;
    in.refundDeposit = input.flag(QStringLiteral("refunddeposit"));
    in.refundBalance = input.flag(QStringLiteral("refundbalance"));
    if (input.has(QStringLiteral("money")))
        in.amount = input.money(QStringLiteral("money")).text(4);
    if (input.has(QStringLiteral("tkfs")))
        in.tkfs = input.text(QStringLiteral("tkfs"));
    in.password = input.text(QStringLiteral("password"));
    const auto done = members::cancelMember(db, session, in);
    if (!done)
        return Output::failure(done);
    return Output::success(memberAfter(db, pid.value, {{QStringLiteral("refund"), done.value.refund.toDouble()}}),
                           done.message);
}

const Registration registration{{
    QStringLiteral("cancel"),
    QStringLiteral("N9"),  // 会员管理
    memberKeys() + QList<Key>{{QStringLiteral("refunddeposit"), KeyType::Bool},
                              {QStringLiteral("refundbalance"), KeyType::Bool},
                              {QStringLiteral("money"), KeyType::Number},
                              {QStringLiteral("tkfs"), KeyType::Text},
                              {QStringLiteral("password"), KeyType::Text}},
    oneMember(),
    cancelCommand,
}};

}  // namespace

}  // namespace mc::cli
