// topup: 储值卡储值. The member by `memberno` or `card`; `money` paid into the account `jkfs`
// (default 现金), credited at the class's multiplier, or `credited` where the class lets the
// amount credited be changed; `password` when the member has one. In card mode 2 the card is read
// before the save and written with the new balance last.

#include "member_operation_io.h"
#include "start_state.h"
#include "stored_value.h"

namespace mc::cli {

namespace {

Output topupCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const Result<int> pid = memberOf(input, db);
    if (!pid)
        return Output::failure(pid);
    members::TopUpInput in;
    in.pid = pid.value;
    in.paid = input.money(QStringLiteral("money")).text(4);
    if (input.has(QStringLiteral("credited")))
        in.credited = input.money(QStringLiteral("credited")).text(4);
    in.jkfs = input.has(QStringLiteral("jkfs")) ? input.text(QStringLiteral("jkfs")) : members::cashAccount;
    in.password = input.text(QStringLiteral("password"));
    in.cardMode = loadStartState(db, session.operatorClass).cardMode;
    in.card = cardOnReader(db, in.cardMode);
    const auto done = members::topUp(db, session, in, cardWriter(db));
    if (!done)
        return Output::failure(done);
    return Output::success(memberAfter(db, pid.value,
                                       {{QStringLiteral("ckje"), done.value.credited.toDouble()},
                                        {QStringLiteral("bcxfjf"), done.value.bcxfjf}}),
                           done.message);
}

const Registration registration{{
    QStringLiteral("topup"),
    QStringLiteral("N9"),  // 会员管理
    memberKeys() + QList<Key>{{QStringLiteral("money"), KeyType::Number, true},
                              {QStringLiteral("credited"), KeyType::Number},
                              {QStringLiteral("jkfs"), KeyType::Text},
                              {QStringLiteral("password"), KeyType::Text}},
    oneMember(),
    topupCommand,
}};

}  // namespace

}  // namespace mc::cli
