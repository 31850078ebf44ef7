/*
 * Keeps the dhsp list of exchange gifts: saveGift checks and inserts or updates one gift,
 * findGiftByPid reads one back, and giftChoices lists them with the stock of their goods. Each
 * gift is tied to a goods code in xssp, whose name it takes when saved.
 */
#include "gifts.h"

#include "database.h"

namespace mc::sales {

using db::exec;
using db::scalar;

std::optional<Gift> findGiftByPid(const QSqlDatabase& db, int pid)
{
    QSqlQuery q = exec(db, QStringLiteral("select pid, spno, spname, dhjf, dhsl from dhsp where pid = ?"), {pid});
    if (!q.next())
        return std::nullopt;
    return Gift{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toInt()};
}

Result<Gift> saveGift(const QSqlDatabase& db, const Gift& gift)
{
    using R = Result<Gift>;
    Gift g = gift;
    g.spno = g.spno.trimmed();
    try {
        // The code of a stored gift stays what it is.
        if (g.pid != 0) {
            // An existing gift keeps its stored code whatever was passed, so an edit never moves a
            // gift to other goods.
            if (const std::optional<Gift> stored = findGiftByPid(db, g.pid))
                g.spno = stored->spno;
        }
        if (g.spno.isEmpty())
            return R::failure(QStringLiteral("商品代码必须录入"), QStringLiteral("spno"));
        if (g.spname.isEmpty())
            return R::failure(QStringLiteral("商品名称必须录入"), QStringLiteral("spno"));
        const QVariant name = scalar(db, QStringLiteral("select spname from xssp where spno = ?"), {g.spno});
        if (!name.isValid())
            return R::failure(QStringLiteral("目前录入的商品代码不存在"), QStringLiteral("spno"));
        if (g.pid == 0 && scalar(db, QStringLiteral("select pid from dhsp where spno = ?"), {g.spno}).isValid())
            return R::failure(QStringLiteral("积分兑换商品中商品代码重复"), QStringLiteral("spno"));
        if (g.dhjf < 0 || g.dhsl < 0)
            return R::failure(QStringLiteral("兑换积分和兑换数量不应小于0"), QStringLiteral("dhjf"));
        // The typed name only has to be non-empty; the catalogue's name is what gets stored.
        g.spname = name.toString();
        if (g.pid == 0) {
            exec(db, QStringLiteral("insert into dhsp(spno, spname, dhjf, dhsl) values(?, ?, ?, ?)"),
                 {g.spno, g.spname, g.dhjf, g.dhsl});
            // The new pid is read back by code, which the duplicate check above keeps unique for
            // new gifts.
            g.pid = scalar(db, QStringLiteral("select pid from dhsp where spno = ?"), {g.spno}).toInt();
        } else {
            // An edit changes only points and quantity; code and name stay as stored.
            exec(db, QStringLiteral("update dhsp set dhjf = ?, dhsl = ? where pid = ?"), {g.dhjf, g.dhsl, g.pid});
        }
        return R::success(g, QStringLiteral("保存完成"));
    } catch (const db::DbError& e) {
        return R::failure(e.message());
    }
}

QList<GiftChoice> giftChoices(const QSqlDatabase& db)
{
    QList<GiftChoice> out;
    // The left join keeps gifts whose goods are gone from xssp; their stock then reads 0.
    QSqlQuery q = exec(db, QStringLiteral("select d.spno, d.spname, d.dhjf, g.kcsl from dhsp d "
                                          "left join xssp g on g.spno = d.spno order by d.spno"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toDouble()});
    return out;
}

}  // namespace mc::sales
