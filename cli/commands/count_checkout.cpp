// count-checkout: a count card's use event. The member by `card` or `memberno`; `count` uses
// (default 1) of the item `xmno`, the staff `ygid` and the service type `fwclass`.

#include "command.h"
#include "count_checkout.h"
#include "settings_cache.h"

namespace mc::cli {

namespace {

Output countCheckoutCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    loadSettingsCache(db);
    sales::CountCheckoutInput in;
    in.card = input.text(QStringLiteral("card"));
    in.memberno = input.text(QStringLiteral("memberno"));
    in.count = input.has(QStringLiteral("count")) ? int(input.integer(QStringLiteral("count"))) : 1;
    in.xmno = input.text(QStringLiteral("xmno"));
    in.ygid = input.text(QStringLiteral("ygid"));
    in.fwclass = input.text(QStringLiteral("fwclass"));
    const auto done = sales::countCheckout(db, in, session);
    if (!done)
        return Output::failure(done);
    QJsonObject out{{QStringLiteral("xfdh"), done.value.xfdh},
                    {QStringLiteral("memberno"), done.value.memberno},
                    {QStringLiteral("curcs"), done.value.curcs}};
    if (done.value.itemLeft)
        out.insert(QStringLiteral("xfcs"), *done.value.itemLeft);
    return Output::success(out, done.message);
}

const Registration registration{{
    QStringLiteral("count-checkout"),
    QStringLiteral("M1"),  // 会员消费 opens the count-card window
    {{QStringLiteral("card"), KeyType::Text},
     {QStringLiteral("memberno"), KeyType::Text},
     {QStringLiteral("count"), KeyType::Integer},
     {QStringLiteral("xmno"), KeyType::Text, true},
     {QStringLiteral("ygid"), KeyType::Text},
     {QStringLiteral("fwclass"), KeyType::Text}},
    {{QStringLiteral("card"), QStringLiteral("memberno")}},
    countCheckoutCommand,
}};

}  // namespace

}  // namespace mc::cli
