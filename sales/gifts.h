#pragma once
// Exchange gifts (dhsp): goods of the catalogue that members may take for points.

#include "result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace mc::sales {

struct Gift {
    int pid = 0;  // 0: new
    QString spno;
    QString spname;
    int dhjf = 0;  // points per unit
    int dhsl = 1;  // 兑换数量, kept but not used by the exchange
};

std::optional<Gift> findGiftByPid(const QSqlDatabase& db, int pid);
// Saves a new gift or the gift of `pid` (whose code stays). Refused, in this order: "商品代码必须录入",
// "商品名称必须录入", "目前录入的商品代码不存在", for a new gift "积分兑换商品中商品代码重复", and
// points below 0.
Result<Gift> saveGift(const QSqlDatabase& db, const Gift& gift);

// The gift list of the exchange: each gift with its points and the goods' stock now.
struct GiftChoice {
    QString spno;
    QString spname;
    int dhjf = 0;
    double kcsl = 0;
};
QList<GiftChoice> giftChoices(const QSqlDatabase& db);

}  // namespace mc::sales
