// withdraw: 会员取款. The member by `memberno` or `card`; `money` paid out of the cash account;
// `password` when the member has one. Refused for a class whose multiplier is not 1:1.

#include "member_operation_io.h"
#include "start_state.h"
#include "stored_value.h"

namespace mc::cli {

namespace {

Output withdrawCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const Result<int> pid = memberOf(input, db);
    if (!pid)
        return Output::failure(pid);
    members::WithdrawalInput in;
    in.pid = pid.value;
    in.amount = input.money(QStringLiteral("money")).text(4);
    in.password = input.text(QStringLiteral("password"));
    in.cardMode = loadStartState(db, session.operatorClass).cardMode;
    in.card = cardOnReader(db, in.cardMode);
    const auto done = members::withdraw(db, session, in, cardWriter(db));
    if (!done)
        return Output::failure(done);
    return Output::success(memberAfter(db, pid.value,
                                       {{QStringLiteral("xfje"), done.value.paid.toDouble()},
                                        {QStringLiteral("bcxfjf"), done.value.bcxfjf}}),
                           done.message);
}

const Registration registration{{
    QStringLiteral("withdraw"),
    QStringLiteral("N9"),  // 会员管理
    memberKeys() + QList<Key>{{QStringLiteral("money"), KeyType::Number, true},
                              {QStringLiteral("password"), KeyType::Text}},
    oneMember(),
    withdrawCommand,
}};

}  // namespace

}  // namespace mc::cli
