// renew: 会员续卡. The member by `memberno` or `card`; `cardno` the renewal class (default the
// member's own, of its kind); `period` a validity of the class window ("1个月", "1季度", "半年",
// "1年", "2年", "3年", "无限期"; default the class's own); `nf` the fee (年费, or 卡费 of a count
// card; default the class's); `yhje`; `jkfs` the account (default 现金).

#include "card_renewal.h"
#include "database.h"
#include "member_operation_io.h"
#include "start_state.h"

namespace mc::cli {

namespace {

Output renewCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const Result<int> pid = memberOf(input, db);
    if (!pid)
        return Output::failure(pid);
    members::RenewalInput in;
    in.pid = pid.value;
    in.xklx = input.text(QStringLiteral("cardno"));
    if (input.has(QStringLiteral("period")))
        in.period = input.text(QStringLiteral("period"));
    if (input.has(QStringLiteral("nf")))
        in.fee = input.money(QStringLiteral("nf"));
    in.yhje = input.money(QStringLiteral("yhje"));
    in.jkzh = input.has(QStringLiteral("jkfs")) ? input.text(QStringLiteral("jkfs")) : QStringLiteral("现金");
    in.cardMode = loadStartState(db, session.operatorClass).cardMode;
    in.card = cardOnReader(db, in.cardMode);
    const auto done = members::renewCard(db, session, in, cardWriter(db));
    if (!done)
        return Output::failure(done);
    return Output::success(memberAfter(db, pid.value,
                                       {{QStringLiteral("ssje"), done.value.ssje.toDouble()},
                                        {QStringLiteral("xkhdqdate"), db::canonical(done.value.xkhdqdate)},
                                        {QStringLiteral("points"), done.value.points}}),
                           done.message);
}

const Registration registration{{
    QStringLiteral("renew"),
    QStringLiteral("N9"),  // 会员管理
    memberKeys() + QList<Key>{{QStringLiteral("cardno"), KeyType::Text},
                              {QStringLiteral("period"), KeyType::Text},
                              {QStringLiteral("nf"), KeyType::Number},
                              {QStringLiteral("yhje"), KeyType::Number},
                              {QStringLiteral("jkfs"), KeyType::Text}},
    oneMember(),
    renewCommand,
}};

}  // namespace

}  // namespace mc::cli
