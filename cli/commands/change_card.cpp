// change-card: 会员换卡. The member by `memberno` or `card`; `newcard` the new card number; `hkje`
// the fee (default the class's), `otje`, `yhje`; `jkfs` the account (default 现金); `password`
// when the member has one. In card mode 2 the new card is written last.

#include "card_change.h"
#include "member_operation_io.h"
#include "start_state.h"

namespace mc::cli {

namespace {

Output changeCardCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const Result<int> pid = memberOf(input, db);
    if (!pid)
        return Output::failure(pid);
    members::CardChangeInput in;
    in.pid = pid.value;
    in.hcardno = input.text(QStringLiteral("newcard"));
    if (input.has(QStringLiteral("hkje")))
        in.hkje = input.money(QStringLiteral("hkje"));
    in.otje = input.money(QStringLiteral("otje"));
    in.yhje = input.money(QStringLiteral("yhje"));
    in.jkzh = input.has(QStringLiteral("jkfs")) ? input.text(QStringLiteral("jkfs")) : QStringLiteral("现金");
    in.password = input.text(QStringLiteral("password"));
    const int cardMode = loadStartState(db, session.operatorClass).cardMode;
    const auto done = members::changeCard(db, session, in, cardMode, cardWriter(db));
    if (!done)
        return Output::failure(done);
    return Output::success(memberAfter(db, pid.value, {{QStringLiteral("ssje"), done.value.ssje.toDouble()}}),
                           done.message);
}

const Registration registration{{
    QStringLiteral("change-card"),
    QStringLiteral("N9"),  // 会员管理
    memberKeys() + QList<Key>{{QStringLiteral("newcard"), KeyType::Text, true},
                              {QStringLiteral("hkje"), KeyType::Number},
                              {QStringLiteral("otje"), KeyType::Number},
                              {QStringLiteral("yhje"), KeyType::Number},
                              {QStringLiteral("jkfs"), KeyType::Text},
                              {QStringLiteral("password"), KeyType::Text}},
    oneMember(),
    changeCardCommand,
}};

}  // namespace

}  // namespace mc::cli
