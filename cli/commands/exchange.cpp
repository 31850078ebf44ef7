// exchange: a points exchange. The member by `card` or `memberno`; `mode` "rebate" (all points
// into credit at the member's rebate grade) or "goods" with `lines` of gifts.

#include "command.h"
#include "points_exchange.h"
#include "settings_cache.h"

namespace mc::cli {

namespace {

// Builds the exchange request from the input, checks mode and the mode/lines pairing here, and
// passes everything else to sales::exchangePoints.
Output exchangeCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    loadSettingsCache(db);
    sales::ExchangeInput in;
    in.card = input.text(QStringLiteral("card"));
    in.memberno = input.text(QStringLiteral("memberno"));
    const QString mode = input.text(QStringLiteral("mode"));
    // The mode is matched exactly, so an empty or misspelt mode fails before any exchange is
    // attempted.
    if (mode != QLatin1String("rebate") && mode != QLatin1String("goods"))
        return Output::failure(QStringLiteral("兑换方式不在可选范围"));
    in.mode = mode == QLatin1String("rebate") ? sales::ExchangeMode::Rebate : sales::ExchangeMode::Goods;
    for (const QJsonValue& v : input.list(QStringLiteral("lines"))) {
        const QJsonObject o = v.toObject();
        // spnum falls back to 1 only when the key is absent; a value that is present but not a
        // whole number becomes toInt's 0.
        in.lines.append({o.value(QStringLiteral("spno")).toString(),
                         o.contains(QStringLiteral("spnum")) ? o.value(QStringLiteral("spnum")).toInt() : 1});
    }
    // Rebate with gifts is refused here, but Goods with no lines is passed on unchecked.
    if (in.mode == sales::ExchangeMode::Rebate && !in.lines.isEmpty())
        return Output::failure(QStringLiteral("返利方式不兑换商品"));
    const auto done = sales::exchangePoints(db, in, session);
    if (!done)
        return Output::failure(done);
    // The exchange bill number jfdhdh is returned under the shorter key dhdh, and money values are
    // returned as doubles.
    return Output::success({{QStringLiteral("dhdh"), done.value.jfdhdh},
                            {QStringLiteral("used"), done.value.used},
                            {QStringLiteral("xfjf"), done.value.xfjf},
                            {QStringLiteral("dhje"), done.value.dhje.toDouble()},
                            {QStringLiteral("syyhje"), done.value.syyhje.toDouble()}},
                           done.message);
}

const Registration registration{{
    QStringLiteral("exchange"),
    QStringLiteral("D1"),  // 会员积分兑换
    {{QStringLiteral("card"), KeyType::Text},
     {QStringLiteral("memberno"), KeyType::Text},
     {QStringLiteral("mode"), KeyType::Text, true},
     {QStringLiteral("lines"), KeyType::List, false,
      {{QStringLiteral("spno"), KeyType::Text, true}, {QStringLiteral("spnum"), KeyType::Integer}}}},
    {{QStringLiteral("card"), QStringLiteral("memberno")}},
    exchangeCommand,
}};

}  // namespace

}  // namespace mc::cli
