/*
 * Exchanges a member's points either for a cash rebate added to the discount credit (syyhje) or
 * for gifts from the dhsp list. loadExchangeMember prepares what the window shows, including the
 * rebate the whole balance would buy and the modes the xfjf setting allows. checked runs the
 * window's checks and is shared by checkExchange, which only validates, and exchangePoints, which
 * repeats them inside its transaction before writing stock movements, gift rows, the jfdhmain
 * header, the conditional point deduction, the credit and a memberjf row.
 */
#include "points_exchange.h"

#include "counters.h"
#include "database.h"
#include "member_lookup.h"
#include "services.h"
#include "settings_cache.h"
#include "transaction.h"

#include <algorithm>
#include <cmath>

namespace mc::sales {

using db::exec;
using db::scalar;

// The setting comes from the first xfjf row by pid; 3 offers both modes, any other value only the
// mode whose number equals it.
int exchangeModes(const QSqlDatabase& db)
{
    return scalar(db, QStringLiteral("select jfdhfs from xfjf order by pid")).toInt();
}

std::optional<double> rebatePerPoint(const QSqlDatabase& db, const QString& cardno, int points)
{
    // A band whose maxjf is 0 while minjf is not has no upper end, and the first matching band by
    // pid wins. Example: bands 0–99 and 100–0; 250 points fail the first (99 < 250) and match the
    // second.
    const QVariant perflje =
        scalar(db,
               QStringLiteral("select perflje from jffltable where cardno = ? "
                              "and (minjf <= ? or (maxjf <> 0 and minjf = 0)) "
                              "and (maxjf >= ? or (maxjf = 0 and minjf <> 0)) order by pid"),
               {cardno, points, points});
    if (!perflje.isValid())
        return std::nullopt;
    return perflje.toDouble();
}

Money rebateFor(const QSqlDatabase& db, const QString& cardno, int points)
{
    const std::optional<double> rate = rebatePerPoint(db, cardno, points);
    // Rate times points, rounded by the jeblxs setting; example: rate 0.05 and 250 points give
    // 12.5 before rounding. No matching band gives a default Money rather than a refusal.
    return rate ? Money::rounded(settings.jeblxs, *rate * points) : Money();
}

Result<ExchangeMember> loadExchangeMember(const QSqlDatabase& db, const QString& card, const QString& memberno,
                                          const QDate& today)
{
    using R = Result<ExchangeMember>;
    if (int(!card.isEmpty()) + int(!memberno.isEmpty()) != 1)
        return R::failure(QStringLiteral("必须指定会员卡号或会员编号中的一个"));
    const Result<FoundMember> found = card.isEmpty() ? findMember(db, LookupBy::MemberNo, memberno, today)
                                                     : findMember(db, LookupBy::Card, card, today);
    if (!found)
        return R::failure(found);
    ExchangeMember m;
    m.row = found.value.row;
    m.classname = found.value.classname;
    m.cardname = found.value.cardname;
    // xfjf is read as a double and rounded to the nearest whole point; this rounded value is what
    // the exchange compares and deducts.
    m.points = int(std::lround(m.row.value(QStringLiteral("xfjf")).toDouble()));
    m.rebate = rebateFor(db, m.row.value(QStringLiteral("cardno")).toString(), m.points);
    m.modes = exchangeModes(db);
    // Only setting 3 lets the operator switch modes; the window starts on goods when the setting
    // is 2, otherwise on rebate.
    m.modeLocked = m.modes != 3;
    m.startMode = m.modes == 2 ? ExchangeMode::Goods : ExchangeMode::Rebate;
    return R::success(m);
}

namespace {

bool modeOffered(int modes, ExchangeMode mode)
{
    return modes == 3 ? (mode == ExchangeMode::Rebate || mode == ExchangeMode::Goods) : int(mode) == modes;
}

// The gifts of the lines with their points, in the order given; the same gift twice is one line.
Result<QList<ExchangeLineDone>> giftLines(const QSqlDatabase& db, const QList<ExchangeLine>& lines)
{
    using R = Result<QList<ExchangeLineDone>>;
    QList<ExchangeLineDone> out;
    for (const ExchangeLine& l : lines) {
        if (l.spnum <= 0)
            return R::failure(QStringLiteral("商品") + l.spno + QStringLiteral("的兑换数量必须大于0"));
        QSqlQuery g = exec(db, QStringLiteral("select spname, dhjf from dhsp where spno = ?"), {l.spno});
        if (!g.next())
            return R::failure(QStringLiteral("积分兑换商品中没有商品") + l.spno);
        // Example: lines A×2 and A×1 for a gift of 50 points become one line A×3 worth 150, kept
        // where A first appeared. A quantity of 0 or less anywhere refuses the whole list.
        auto same = std::find_if(out.begin(), out.end(), [&](const ExchangeLineDone& d) { return d.spno == l.spno; });
        if (same == out.end()) {
            out.append({l.spno, g.value(0).toString(), g.value(1).toInt(), 0, 0});
            same = out.end() - 1;
        }
        same->spnum += l.spnum;
        same->spzjf = same->spnum * same->spjf;
    }
    return R::success(out);
}

// Each gift leaves stock with a movement "积分兑换" at price 0; service goods keep no stock.
Done takeGiftStock(const QSqlDatabase& db, const QList<ExchangeLineDone>& lines, const QString& jfdhdh,
                   const Session& session)
{
    for (const ExchangeLineDone& l : lines) {
        QSqlQuery g = exec(db,
                           QStringLiteral("select g.spname, g.jhdj, c.isfwxsp from xssp g left join spclass c "
                                          "on c.classno = g.spclass where g.spno = ?"),
                           {l.spno});
        if (!g.next())
            return Done::failure(QStringLiteral("找不到商品") + l.spname + QStringLiteral("的信息"));
        if (g.value(2).toBool())
            continue;
        // addTo returns the stock after the take; adding spnum back and rounding gives the whole
        // stock before. Example: stock 2 and spnum 3 leave -1, before 2, 2 - 3 < 0, refused unless
        // kcwlxf allows selling below zero.
        const double kcsl = db::addTo(db, QStringLiteral("xssp"), QStringLiteral("kcsl"), -l.spnum,
                                      QStringLiteral("spno"), l.spno);
        if (std::nearbyint(kcsl + l.spnum) - l.spnum < 0 && !settings.kcwlxf)
            return Done::failure(QStringLiteral("商品") + g.value(0).toString() + QStringLiteral("的库存数量不足"));
        // The movement stores dj 0, the goods' jhdj as cbdj, the stock after the take and the
        // exchange number as xfdh.
        exec(db,
             QStringLiteral("insert into kccl(czsm, jthdate, dj, cbdj, spno, spname, xssl, curkc, xfdh, actor) "
                            "values(?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("积分兑换"), session.now, g.value(1).toDouble(), l.spno, l.spname, l.spnum, kcsl, jfdhdh,
              session.operatorName});
    }
    return Done::success();
}

}  // namespace

namespace {

// The checks before the operator is asked to confirm, in the window's order: points to exchange,
// a mode the shop offers with something to exchange, points unchanged since they were shown.
Result<ExchangeMember> checked(const QSqlDatabase& db, const ExchangeInput& in, const Session& session)
{
    using R = Result<ExchangeMember>;
    if (int(!in.card.isEmpty()) + int(!in.memberno.isEmpty()) != 1)
        return R::failure(QStringLiteral("必须指定会员卡号或会员编号中的一个"));
    Result<ExchangeMember> found = loadExchangeMember(db, in.card, in.memberno, session.now.date());
    if (!found)
        return found;
    const ExchangeMember& m = found.value;
    // Without pointsShown the loaded points are used, so the unchanged-points check below cannot
    // fail for such input.
    const int shown = in.pointsShown.value_or(m.points);
    // Points below zero (after a withdrawal or a void) are nothing to exchange either.
    if (shown <= 0)
        return R::failure(QStringLiteral("目前该用户积分为零,无法兑换"));
    if (!modeOffered(m.modes, in.mode))
        return R::failure(QStringLiteral("兑换方式不在可选范围"));
    if (in.mode == ExchangeMode::Goods && in.lines.isEmpty())
        return R::failure(QStringLiteral("兑换商品数量为零，无法兑换"));
    if (m.points != shown)
        return R::failure(QStringLiteral("该会员消费积分已经改变，请重新录入"));
    return found;
}

}  // namespace

// Runs the checks alone, with no transaction and no writes; a database failure becomes the save
// message.
Done checkExchange(const QSqlDatabase& db, const ExchangeInput& input, const Session& session)
{
    try {
        const Result<ExchangeMember> ok = checked(db, input, session);
        return ok ? Done::success() : Done::failure(ok);
    } catch (const db::DbError& e) {
        return Done::failure(e.saveMessage());
    }
}

Result<ExchangeDone> exchangePoints(const QSqlDatabase& db, const ExchangeInput& in, const Session& session)
{
    using R = Result<ExchangeDone>;
    try {
        db::Transaction transaction(db);
        // The checks run again inside the transaction, since the member may have changed since
        // checkExchange.
        const Result<ExchangeMember> found = checked(db, in, session);
        if (!found)
            return R::failure(found);
        const ExchangeMember& m = found.value;
        const int pid = m.row.value(QStringLiteral("pid")).toInt();
        // After checked passed, the loaded points equal the points shown, so this is the balance
        // the exchange starts from.
        const int shown = m.points;

        // One fhd number for today names the header, the gift rows, the stock movements and the
        // points row.
        const QString jfdhdh = createdh(db, QStringLiteral("fhd"), session.now.date());
        ExchangeDone done;
        done.jfdhdh = jfdhdh;
        done.memberno = m.row.value(QStringLiteral("memberno")).toString();
        done.membername = m.row.value(QStringLiteral("membername")).toString();
        // Rebate spends the whole balance at once, for the amount computed when the member was
        // loaded.
        if (in.mode == ExchangeMode::Rebate) {
            done.used = shown;
            done.dhje = m.rebate;
        } else {
            Result<QList<ExchangeLineDone>> lines = giftLines(db, in.lines);
            if (!lines)
                return R::failure(lines);
            done.lines = lines.value;
            for (const ExchangeLineDone& l : done.lines)
                done.used += l.spzjf;
            // Example: 200 points and gifts worth 150 leave 50; gifts worth 250 are refused before
            // any stock moves.
            if (shown - done.used < 0)
                return R::failure(QStringLiteral("该会员积分不足，无法兑换"));
            if (const Done taken = takeGiftStock(db, done.lines, jfdhdh, session); !taken)
                return R::failure(taken);
            for (const ExchangeLineDone& l : done.lines)
                exec(db,
                     QStringLiteral("insert into dhjf(jfdhdh, spno, spname, spnum, spjf, spzjf, actorname, fdh, scip, issc) "
                                    "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {jfdhdh, l.spno, l.spname, l.spnum, l.spjf, l.spzjf, session.operatorName, session.branch,
                      session.address, false});
        }
        // In rebate mode this is always 0, since used is the whole balance.
        done.xfjf = shown - done.used;
        exec(db,
             QStringLiteral("insert into jfdhmain(jfdhdh, jfdhdate, memberno, membername, truecard, dhfs, dhje, dhjf, "
                            "curjf, actorname, iszf, fdh, scip, issc) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {jfdhdh, session.now, done.memberno, done.membername, m.row.value(QStringLiteral("truecard")),
              int(in.mode), done.dhje.toDouble(), done.used, done.xfjf, session.operatorName, false, session.branch,
              session.address, false});

        // The points are taken only while they are what the operator saw: a second workstation
        // that spent them first leaves this update without a row.
        const int taken = exec(db,
                               QStringLiteral("update membercurlist set xfjf = xfjf - ?, xgdate = ? "
                                              "where pid = ? and xfjf = ?"),
                               {done.used, session.now, pid, shown})
                              .numRowsAffected();
        // Any count but 1 refuses, and everything written above is dropped with the uncommitted
        // transaction.
        if (taken != 1)
            return R::failure(QStringLiteral("该会员消费积分已经改变，请重新录入"));
        // Goods mode reports the credit as read; rebate mode replaces it with the value addTo
        // returns after adding dhje.
        done.syyhje = Money::fromDouble(m.row.value(QStringLiteral("syyhje")).toDouble());
        if (in.mode == ExchangeMode::Rebate)
            done.syyhje = db::addTo(db, QStringLiteral("membercurlist"), QStringLiteral("syyhje"), done.dhje,
                                    QStringLiteral("pid"), pid);
        // The points row stores used as kcjf and the balance left as curjf, with hdjf 0 and the
        // exchange number as xfdh.
        exec(db,
             QStringLiteral("insert into memberjf(memberno, pdatetime, jffs, hdjf, kcjf, curjf, xfdh, actor, fdh, scip, issc) "
                            "values(?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
             {done.memberno, session.now, QStringLiteral("消费积分"), done.used, done.xfjf, jfdhdh,
              session.operatorName, session.branch, session.address, false});
        transaction.commit();
        return R::success(done, QStringLiteral("积分兑换完成"));
    } catch (const db::DbError& e) {
        return R::failure(e.saveMessage());
    }
}

// Rebate mode is recognised by empty lines: goods mode always has at least one, since checked
// refuses an empty list and giftLines keeps every gift. The rebate prints with two decimals.
QStringList exchangeReceiptBody(const ExchangeDone& d, const Session& session)
{
    QStringList body{QStringLiteral("会员编号:") + d.memberno, QStringLiteral("会员姓名") + d.membername,
                     QStringLiteral("类别:积分兑换"), QStringLiteral("单据号:") + d.jfdhdh};
    if (d.lines.isEmpty()) {
        body << QStringLiteral("返利金额:") + d.dhje.text(2);
    } else {
        for (const ExchangeLineDone& l : d.lines)
            body << l.spname + QStringLiteral(" x") + QString::number(l.spnum) + QStringLiteral("  ") +
                        QString::number(l.spzjf) + QStringLiteral("分");
    }
    body << QStringLiteral("消耗积分:") + QString::number(d.used) << QStringLiteral("剩余积分:") + QString::number(d.xfjf)
         << QStringLiteral("操作员:") + session.operatorName
         << QStringLiteral("时间:") + session.now.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return body;
}

}  // namespace mc::sales
