// void: takes a saved consumption voucher back whole. `xfdh` → the member as the void leaves it
// (`memberno`, `curmoney`, `xfjf`, `syyhje`, `xfze`, `xfcs`). In card mode 2 a stored-value card
// is read on the reader before and written with the restored balance last, as the window does.

#include "command.h"
#include "ic_card_io.h"
#include "settings_cache.h"
#include "start_state.h"
#include "voucher_void.h"

namespace mc::cli {

namespace {

Output voidCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    loadSettingsCache(db);
    sales::VoidInput in;
    in.xfdh = input.text(QStringLiteral("xfdh"));
    in.cardMode = loadStartState(db, session.operatorClass).cardMode;
    const auto plan = sales::planVoid(db, in.xfdh, in.cardMode);
    if (!plan)
        return Output::failure(plan);
    if (plan.value.readsCard) {
        const auto read = readIcCard(db);
        if (!read)
            return Output::failure(read.message.isEmpty() ? QStringLiteral("没有读到会员卡，单据没有作废") : read.message);
        in.icCard = sales::CardRead{read.value.cardNumber, Money::parse(read.value.balance).value_or(Money())};
    }
    const sales::CardWriter writeCard = [&db](const sales::CardWrite& w) {
        devices::IcCardData card;
        card.cardNumber = w.cardNumber;
        card.kindText = sales::storedValueCard;
        card.classCode = w.classCode;
        card.value = w.balance.toDouble();
        return writeIcCard(db, card, false) ? Done::success() : Done::failure({});
    };
    const auto done = sales::voidVoucher(db, in, session, plan.value.readsCard ? writeCard : sales::CardWriter{});
    if (!done)
        return Output::failure(done);
    const sales::VoidDone& d = done.value;
    return Output::success({{QStringLiteral("xfdh"), d.xfdh},
                            {QStringLiteral("memberno"), d.memberno},
                            {QStringLiteral("curmoney"), d.curmoney.toDouble()},
                            {QStringLiteral("xfjf"), d.xfjf},
                            {QStringLiteral("syyhje"), d.syyhje.toDouble()},
                            {QStringLiteral("xfze"), d.xfze.toDouble()},
                            {QStringLiteral("xfcs"), d.xfcs}},
                           done.message);
}

const Registration registration{{
    QStringLiteral("void"),
    QStringLiteral("D3"),  // 消费单据修改
    {{QStringLiteral("xfdh"), KeyType::Text, true}},
    {},
    voidCommand,
}};

}  // namespace

}  // namespace mc::cli
