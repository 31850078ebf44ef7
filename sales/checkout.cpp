/*
 * Saves a member's consumption in one database transaction, from a command's input. It first
 * refuses malformed or disallowed input. It then finds the member, loads the card setup, and
 * checks staff, card reading and balance. The amounts come from replaying the window's calculator
 * over the lines. It then writes stock, lines, member totals, voucher, ledger entry, points and
 * any class upgrade, and writes the IC card. Commit comes last, and the CheckoutDone is built from
 * the totals and member for the reply and receipt. Any early return leaves before commit, and a
 * db::DbError becomes a failure carrying its save message.
 */
#include "checkout.h"

#include "amounts.h"
#include "checkout_writes.h"
#include "database.h"
#include "goods.h"
#include "member_lookup.h"
#include "services.h"
#include "settings_cache.h"
#include "statement_cache.h"
#include "transaction.h"
#include "utils/password.h"

namespace mc::sales {

using db::exec;
using namespace checkout_rows;

namespace {

// The card class whose consumption is also booked to the payment account's ledger.
const QString discountCard = QStringLiteral("折扣卡");

// ---- the member ------------------------------------------------------------------------------

Member memberOf(const FoundMember& found)
{
    // QVariantMap::value gives an invalid QVariant for a missing key, so an absent column reads as
    // 0 or an empty string.
    const QVariantMap& row = found.row;
    Member m;
    m.pid = row.value(QStringLiteral("pid")).toInt();
    m.memberno = row.value(QStringLiteral("memberno")).toString();
    m.truecard = row.value(QStringLiteral("truecard")).toString();
    m.membername = row.value(QStringLiteral("membername")).toString();
    m.cardno = row.value(QStringLiteral("cardno")).toString();
    m.curmoney = Money::fromDouble(row.value(QStringLiteral("curmoney")).toDouble());
    m.memberpwd = row.value(QStringLiteral("memberpwd")).toString();
    m.cardname = found.cardname;
    m.classname = found.classname;
    return m;
}

// The member the input names, through the checkout's lookup with its refusals.
Result<Member> findCheckoutMember(const QSqlDatabase& db, const CheckoutInput& in, const QDate& today)
{
    // A member number takes precedence; otherwise the card number is looked up, and a cash sale
    // looks up the cash customer's number in place of a card.
    const Result<FoundMember> found =
        in.memberno.isEmpty() ? lookupForSave(db, LookupBy::Card, in.cash ? cashCustomerNo : in.card, today)
                              : lookupForSave(db, LookupBy::MemberNo, in.memberno, today);
    if (!found)
        return Result<Member>::failure(found);
    return Result<Member>::success(memberOf(found.value));
}

// ---- staff -------------------------------------------------------------------------------------

std::optional<ServingStaff> findStaff(const QSqlDatabase& db, const QString& ygid)
{
    // An unknown staff id gives no value; both callers turn that into a refusal naming the id.
    db::Prepared q = db::prepared(db, QStringLiteral("select ygid, ygname, dep_id from gsyg where ygid = ?"), {ygid});
    if (!q.next())
        return std::nullopt;
    return ServingStaff{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// ---- the checks on the input -------------------------------------------------------------------

// What the window lets this operator type, by the settings and the class's discount mode.
QString typingRefusal(const CheckoutInput& in, const VoucherSetup& setup)
{
    // The checks run in order and the first failure is returned; an empty string means the input
    // passes.
    const SettingsCache& s = settings;
    if (setup.simpleMode && !in.lines.isEmpty())
        return QStringLiteral("简单模式下不能录入消费商品");
    if (!setup.simpleMode && !in.sjxfje.isZero())
        return QStringLiteral("消费金额由消费商品计算，不能直接录入");
    if (in.sjxfje < Money() || in.otyh < Money() || in.otsk < Money())
        return QStringLiteral("金额不能小于0");
    // A typed voucher rate is refused outright when rate edits are off. Otherwise it must lie in 0
    // to 10: with edits allowed, 11 gets the range message.
    if (in.sjzkl && (!s.yxxgzk || *in.sjzkl < 0 || *in.sjzkl > 10))
        return s.yxxgzk ? QStringLiteral("折扣率必须在0-10之间") : QStringLiteral("不允许修改会员折扣率");
    for (const CheckoutLine& l : in.lines) {
        if (l.spnum <= 0)
            return QStringLiteral("商品") + l.spno + QStringLiteral("的数量必须大于0");
        if (l.spdj && !s.xxxgspjg)
            return QStringLiteral("不允许修改商品价格");
        // A line's rate may be edited only in the direct discount mode, besides the setting.
        if (l.spzkl && (!s.yxxgzk || setup.mode != DiscountMode::Direct))
            return QStringLiteral("不允许修改商品折扣率");
        if (l.spzkl && (*l.spzkl < 0 || *l.spzkl > 10))
            return QStringLiteral("折扣率必须在0-10之间");
        if ((l.spdj && *l.spdj < Money()) || (l.spjsjg && *l.spjsjg < Money()) || (l.yggz && *l.yggz < Money()))
            return QStringLiteral("金额不能小于0");
    }
    return {};
}

// The save's checks that need nothing but the input: staff and service type, something to
// sell, the payment account.
QString inputRefusal(const CheckoutInput& in, const VoucherSetup& setup, const QString& jkfs)
{
    const SettingsCache& s = settings;
    // In simple mode only the voucher's staff counts. Otherwise each line needs its own staff or
    // the voucher's, and its own service type or the default one.
    if (s.xfsuseyg || s.xfbxxzclass) {
        if (setup.simpleMode) {
            if (in.ygid.isEmpty())
                return QStringLiteral("必须选择服务员");
        } else {
            for (const CheckoutLine& l : in.lines) {
                if (s.xfsuseyg && l.ygid.isEmpty() && in.ygid.isEmpty())
                    return QStringLiteral("消费商品必须选择服务员");
                if (s.xfbxxzclass && l.fwclass.isEmpty() && s.mrxfclass.isEmpty())
                    return QStringLiteral("消费商品必须选择服务类型");
            }
        }
    }
    if (setup.simpleMode && in.sjxfje.isZero())
        return QStringLiteral("必须录入消费金额");
    if (!setup.simpleMode && in.lines.isEmpty())
        return QStringLiteral("必须录入消费商品");
    // The caller passes the account already resolved, defaulting to cash, so only an explicitly
    // empty account reaches this refusal.
    if (jkfs.isEmpty())
        return QStringLiteral("必须选择缴款方式");
    return {};
}

// ---- the amounts -------------------------------------------------------------------------------

// Runs the window's calculator over the input, as the window feeds it: each goods item added,
// then the cells typed into its line, then the voucher's own boxes.
Result<Amounts> computeAmounts(const QSqlDatabase& db, const CheckoutInput& in, const VoucherSetup& setup,
                               const std::optional<ServingStaff>& voucherStaff)
{
    // The calculator is fed in the same order as the window. Each goods item is added and saved as
    // a line before its typed cells are applied.
    const DbRuleSource rules(db);
    VoucherAmounts calc(setup, rules);
    if (voucherStaff)
        calc.setStaff(*voucherStaff);
    if (in.sjzkl)
        calc.setRate(*in.sjzkl);
    for (const CheckoutLine& l : in.lines) {
        const std::optional<GoodsItem> g = goodsItem(db, l.spno);
        if (!g)
            return Result<Amounts>::failure(QStringLiteral("找不到商品") + l.spno + QStringLiteral("的信息"));
        calc.addGoods(*g, l.spnum);
        calc.saveLine();
        // The same goods twice are one line with the quantities added.
        int index = 0;
        // The search relies on the line just saved being present, whether new or merged into an
        // earlier line of the same goods.
        while (calc.lines().at(index).spno != l.spno)
            ++index;
        // The line is reopened only when a price, rate or settlement price was typed, and saved
        // again after the edits.
        if (l.spdj || l.spzkl || l.spjsjg) {
            calc.openLine(index);
            if (l.spdj)
                calc.editPrice(*l.spdj);
            if (l.spzkl)
                calc.editRate(*l.spzkl);
            if (l.spjsjg)
                calc.editSettlementPrice(*l.spjsjg);
            calc.saveLine();
        }
        if (!l.ygid.isEmpty()) {
            const std::optional<ServingStaff> staff = findStaff(db, l.ygid);
            if (!staff)
                return Result<Amounts>::failure(QStringLiteral("找不到员工") + l.ygid);
            calc.setLineStaff(index, *staff);
        }
        if (!l.fwclass.isEmpty())
            calc.setLineServiceType(index, l.fwclass);
        if (l.yggz)
            calc.setLineCommission(index, *l.yggz);
    }
    // Only simple mode takes the amount due directly; otherwise it comes from the lines.
    if (setup.simpleMode)
        calc.setAmountDue(in.sjxfje);
    if (in.usecredit)
        calc.setUseCredit(true);
    // A box runs its procedure when its value changes, as the window's boxes do when typed into.
    if (!in.otyh.isZero())
        calc.setOtherReduction(in.otyh);
    if (!in.otsk.isZero())
        calc.setOtherCharge(in.otsk);
    return Result<Amounts>::success({calc.totals(), calc.lines()});
}

}  // namespace

bool readsCardAtSave(int cardMode, const QString& classname)
{
    // Only a stored-value card with card mode 2 needs the physical card read at save; every other
    // case skips the card checks and the card write.
    return cardMode == 2 && classname == storedValueCard;
}

std::optional<GoodsItem> goodsItem(const QSqlDatabase& db, const QString& spno)
{
    // The goods and its class's service flag in one read; a missing class is not a service.
    db::Prepared g = db::prepared(db,
                                  QStringLiteral("select g.spno, g.spname, g.spclass, g.xsjg, g.istj, c.isfwxsp from xssp g "
                                                 "left join spclass c on c.classno = g.spclass where g.spno = ?"),
                                  {spno});
    // No goods row gives no value; computeAmounts refuses the sale naming the goods code.
    if (!g.next())
        return std::nullopt;
    return GoodsItem{g.value(0).toString(), g.value(1).toString(), g.value(2).toString(),
                     Money::fromDouble(g.value(3).toDouble()), g.value(4).toBool(), g.value(5).toBool()};
}

Result<CheckoutDone> checkout(const QSqlDatabase& db, const CheckoutInput& in, const Session& session,
                              const CardWriter& writeCard)
{
    using R = Result<CheckoutDone>;
    // Exactly one of card, member number and cash must be given: a card together with the cash
    // flag counts 2 and is refused.
    if (int(!in.card.isEmpty()) + int(!in.memberno.isEmpty()) + int(in.cash) != 1)
        return R::failure(QStringLiteral("必须指定会员卡号、会员编号或现金消费中的一个"));
    try {
        // Every check that reads the database runs inside the transaction, so nothing another
        // workstation does comes between a check and its write.
        db::Transaction transaction(db);

        // ---- the checks, in the window's order ----
        const Result<Member> found = findCheckoutMember(db, in, session.now.date());
        if (!found)
            return R::failure(found);
        const Member& member = found.value;
        const std::optional<VoucherSetup> loaded = loadVoucherSetup(db, member.memberno);
        if (!loaded)
            return R::failure(QStringLiteral("无法找到该卡号"));
        const VoucherSetup& setup = *loaded;
        // What the window would not have let the operator type comes first: the command can
        // send anything.
        const bool storedValue = member.classname == storedValueCard;
        // A stored-value card may name no account or the balance account; any other account is
        // refused, and the account is forced to the balance below.
        if (storedValue && in.jkfs && !in.jkfs->isEmpty() && *in.jkfs != fromBalance)
            return R::failure(QStringLiteral("储值卡消费只能卡内扣除"), QStringLiteral("jkfs"));
        if (const QString refusal = typingRefusal(in, setup); !refusal.isEmpty())
            return R::failure(refusal);
        std::optional<ServingStaff> voucherStaff;
        if (!in.ygid.isEmpty()) {
            voucherStaff = findStaff(db, in.ygid);
            if (!voucherStaff)
                return R::failure(QStringLiteral("找不到员工") + in.ygid, QStringLiteral("ygid"));
        }
        // When the card must be read, a missing card reading refuses the sale before any amount is
        // computed.
        const bool icCard = readsCardAtSave(in.cardMode, member.classname);
        if (icCard && !in.icCard)
            return R::failure(QStringLiteral("没有读到会员卡，消费没有保存"));

        Result<Amounts> computed = computeAmounts(db, in, setup, voucherStaff);
        if (!computed)
            return R::failure(computed);
        Amounts& amounts = computed.value;
        const Money xfje = amounts.totals.xfje;
        // A read card must be the member's own card and must cover the amount; otherwise only a
        // stored-value member's database balance is checked. Example: balance 80 against 100 gives
        // -20 and is refused. Other members have no balance check.
        if (icCard) {
            if (in.icCard->cardNumber != member.truecard)
                return R::failure(QStringLiteral("目前放置的卡片不是现在该记录对应的卡号,请重新放置"));
            if (in.icCard->balance - xfje < Money())
                return R::failure(QStringLiteral("当前卡内余额不足，无法消费"));
        } else if (storedValue && member.curmoney - xfje < Money()) {
            return R::failure(QStringLiteral("当前余额不足，无法消费"));
        }
        const QString jkfs = storedValue ? fromBalance : in.jkfs.value_or(QStringLiteral("现金"));
        if (const QString refusal = inputRefusal(in, setup, jkfs); !refusal.isEmpty())
            return R::failure(refusal);
        // A member with no stored password skips the check; otherwise the typed password is
        // encoded before it is compared.
        if (!member.memberpwd.isEmpty() && encodepwd(in.password) != member.memberpwd)
            return R::failure(QStringLiteral("密码录入错误,无法消费"), QStringLiteral("password"));

        // ---- the writes ----
        Save s{db, session, member, setup, amounts, jkfs, voucherStaff,
               createdh(db, QStringLiteral("xfd"), session.now.date()), db::canonical(session.now)};
        // The voucher number is made from the xfd prefix and the save date. Stock is taken before
        // anything else is written, so a stock refusal writes no lines.
        if (const Done taken = takeStock(s); !taken)
            return R::failure(taken);
        writeLines(s);

        // The member's totals move in one statement. A refusal here comes from a concurrent spend
        // that left the balance or credit negative.
        const Result<MemberAfter> moved = moveMember(s, storedValue);
        if (!moved)
            return R::failure(moved);
        const Money curmoney = moved.value.curmoney;
        const Money syyhje = moved.value.syyhje;
        int xfjf = moved.value.xfjf;
        const VoucherTotals& t = amounts.totals;
        // For stored value this is the balance before this sale, as of the update: 20 left after
        // spending 30 gives 50.
        const Money sjkye = storedValue ? curmoney + xfje : curmoney;

        // The card balance field is the balance read from the card, or zero when no card was read.
        writeVoucher(s, curmoney, sjkye, icCard ? in.icCard->balance : Money());
        if (member.classname == discountCard) {
            if (const Done booked = bookToAccount(s); !booked)
                return R::failure(booked);
        }
        // Only a sale that earned points writes a points row, with the member's new total.
        if (t.bcxfjf != 0)
            appendPointsRow(s, t.bcxfjf, 0, xfjf);

        const Result<std::optional<Upgrade>> upgraded = upgrade(s, xfjf);
        if (!upgraded)
            return R::failure(upgraded);
        const std::optional<Upgrade>& up = upgraded.value;
        // An upgrade may deduct points, so the total reported is what is left after it.
        if (up)
            xfjf = up->xfjf;

        if (icCard) {
            // The card is written with the balance after the sale and the upgraded class when
            // there is one.
            const CardWrite write{member.truecard, curmoney, up ? up->cardno : member.cardno};
            // A missing writer counts as a failed write with no message, which gets the default
            // refusal text. The commit waits until the card is written.
            const Done written = writeCard ? writeCard(write) : Done::failure({});
            if (!written)
                return R::failure(written.message.isEmpty() ? QStringLiteral("未完成写卡,无法保存") : written.message);
        }
        transaction.commit();

        CheckoutDone done;
        done.xfdh = s.xfdh;
        done.sjxfje = t.sjxfje;
        done.zkhje = t.zkhje;
        done.bcdkje = t.bcdkje;
        done.xfje = xfje;
        done.bcxfjf = t.bcxfjf;
        done.curmoney = curmoney;
        done.xfjf = xfjf;
        done.syyhje = syyhje;
        done.cardno = up ? up->cardno : member.cardno;
        done.upgraded = up.has_value();
        done.memberno = member.memberno;
        done.membername = member.membername;
        done.cardname = member.cardname;
        done.bigClass = member.classname;
        done.zkfs = discountModeText(setup.mode);
        done.otyh = t.otyh;
        done.otsk = t.otsk;
        done.simpleMode = setup.simpleMode;
        done.lines = amounts.lines;
        // On upgrade the message names the new card class.
        return R::success(done, up ? QStringLiteral("消费完成，该会员卡类型已经升级为") + up->cardname
                                   : QStringLiteral("消费完成"));
    } catch (const db::DbError& e) {
        return R::failure(e.saveMessage());
    }
}

}  // namespace mc::sales
