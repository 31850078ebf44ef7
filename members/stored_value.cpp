/*
 * Runs the two stored-value operations, a top-up and a withdrawal, and builds their POS ticket
 * lines. Each operation first checks the typed amount and, in card mode 2, the card just read,
 * before any transaction. Then, inside one db::Transaction, it loads and checks the member through
 * storedValueMember and appends an operator ledger row. It moves membercurlist.curmoney through
 * db::addTo, moves points, and appends a memberxx journal row and a czgc log entry. The card is
 * written last. A refusal or DbError returns before commit() is called. The ticket functions read
 * only the StoredValueDone an operation returned.
 */
#include "stored_value.h"

#include "card_classes.h"
#include "counters.h"
#include "database.h"
#include "services.h"
#include "transaction.h"

namespace mc::members {

using db::exec;

namespace {

using Refusal = Result<StoredValueDone>;

// An amount as typed: empty is 0; negative or malformed text gives nothing.
std::optional<Money> typedAmount(const QString& text)
{
    // Empty text is zero, "-5" and unparsable text give nullopt, and "12.50" gives that amount.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Money();
    const std::optional<Money> m = Money::parse(t);
    if (!m || *m < Money())
        return std::nullopt;
    return m;
}

// The card-mode-2 checks on the card read before the save.
QString cardRefusal(const std::optional<CardOnReader>& card)
{
    // An empty result means the card passed; callers test it with isEmpty.
    if (!card || card->value.trimmed().isEmpty())
        return QStringLiteral("没有读到该会员的卡内余额");
    if (!Money::parse(card->value.trimmed()))
        return QStringLiteral("会员卡内余额错误");
    return {};
}

Money cardBalance(int cardMode, const std::optional<CardOnReader>& card)
{
    // In mode 2 the card is present, because callers have run cardRefusal first. An unparsable
    // value still falls back to zero. Other modes record a card balance of zero.
    return cardMode == 2 ? Money::parse(card->value.trimmed()).value_or(Money()) : Money();
}

// What both operations check inside the transaction before they write.
Result<OperatedMember> storedValueMember(const QSqlDatabase& db, int pid, const QString& notStoredValue,
                                         const QString& password, int cardMode,
                                         const std::optional<CardOnReader>& card, const QString& otherCard)
{
    using R = Result<OperatedMember>;
    // memberToOperate's own refusal passes through unchanged.
    Result<OperatedMember> m = memberToOperate(db, pid);
    if (!m)
        return m;
    // The wording of these refusals comes from the caller, so a top-up and a withdrawal say which
    // operation was refused.
    if (m.value.classname != storedValueKind)
        return R::failure(notStoredValue);
    // Only in card mode 2 is the card read compared with the member's truecard.
    if (cardMode == 2 && card->cardNumber != m.value.truecard)
        return R::failure(otherCard);
    // The password is checked last, so a wrong class or wrong card is reported before a wrong
    // password. The second argument names the input the refusal concerns.
    if (!passwordMatches(m.value, password))
        return R::failure(QStringLiteral("密码录入错误"), QStringLiteral("password"));
    return m;
}

// The journal row of either operation; amounts as the operation gives them.
struct JournalAmounts {
    QString zmfs;
    QString jkfs;
    Money ckje, xfje, curye, sjjkje, sjkye, knye;
    // Signed: positive for points earned, negative for points taken.
    int bcxfjf = 0;
};

void appendJournal(const QSqlDatabase& db, const Session& s, const OperatedMember& m, const JournalAmounts& a)
{
    // An empty jkfs is bound as a typed null string, so a withdrawal stores null rather than "".
    // otyh is always 0, issk true, and iszf and issc false. Both skdate and bcdate are the
    // session's clock.
    exec(db,
         QStringLiteral("insert into memberxx(memberid, memberno, membername, zmfs, jkfs, ckje, xfje, curye, sjjkje, "
                        "sjkye, knye, otyh, bcxfjf, actor, issk, skdate, bcdate, iszf, fdh, scip, issc) "
                        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {m.pid, m.memberno, m.membername, a.zmfs, a.jkfs.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : a.jkfs,
          a.ckje.toDouble(), a.xfje.toDouble(), a.curye.toDouble(), a.sjjkje.toDouble(), a.sjkye.toDouble(),
          a.knye.toDouble(), a.bcxfjf, s.operatorName, true, s.now, s.now, false, s.branch, s.address, false});
}

// Points of a deposit or withdrawal of `amount`: only with the rule on, set to points on
// deposit, and once the member's consumption is above the rule's threshold.
int depositPoints(const QSqlDatabase& db, const OperatedMember& m, Money amount)
{
    const std::optional<PointsRule> rule = loadPointsRule(db);
    // The comparison is strict: with xfze equal to ksjfje no points are given.
    if (!rule || !rule->jfzt || !rule->onDeposit || !(m.xfze > rule->ksjfje))
        return 0;
    return pointsOf(amount, rule->mxfje);
}

devices::IcCardData balanceOnCard(const OperatedMember& m, Money curmoney)
{
    // Only the number, class name, class code and the balance after the operation are set on the
    // card data.
    devices::IcCardData d;
    d.cardNumber = m.truecard;
    d.kindText = m.classname;
    d.classCode = m.cardno;
    d.value = curmoney.toDouble();
    return d;
}

StoredValueDone doneOf(const OperatedMember& m, const Session& s)
{
    // The caller fills the amounts, account, points and journal row after the operation's writes.
    StoredValueDone d;
    d.memberno = m.memberno;
    d.membername = m.membername;
    d.cardname = m.cardname;
    d.classname = m.classname;
    d.savedAt = s.now;
    d.pid = m.pid;
    return d;
}

}  // namespace

Money creditedFor(Money paid, double czqs)
{
    // Rounded to two decimals, e.g. 100 paid at 1.1 credits 110.00 and 200 at 1.5 credits 300.00.
    return Money::rounded(2, paid.toDouble() * czqs);
}

bool multiplierShowsOne(double czqs)
{
    // Compares the two-decimal text, so 0.999 prints "1.00" and counts as one, while 1.01 does
    // not.
    return QString::number(czqs, 'f', 2) == QStringLiteral("1.00");
}

Result<StoredValueDone> topUp(const QSqlDatabase& db, const Session& session, const TopUpInput& in,
                              const CardWrite& writeCard)
{
    // Input is checked before the transaction opens, so refused input touches no table.
    const std::optional<Money> paid = typedAmount(in.paid);
    if (!paid)
        return Refusal::failure(QStringLiteral("存款总金额录入错误"), QStringLiteral("paid"));
    std::optional<Money> typedCredit;
    if (in.credited) {
        // A credit that is offered but blank is refused, unlike the paid amount, where blank means
        // zero.
        if (in.credited->trimmed().isEmpty() || !(typedCredit = typedAmount(*in.credited)))
            return Refusal::failure(QStringLiteral("卡内实际充值录入错误"), QStringLiteral("credited"));
    }
    if (in.jkfs.trimmed().isEmpty())
        return Refusal::failure(QStringLiteral("必须选择缴款帐户"), QStringLiteral("jkfs"));
    if (in.cardMode == 2) {
        if (const QString refusal = cardRefusal(in.card); !refusal.isEmpty())
            return Refusal::failure(refusal);
    }
    try {
        // From here until commit() every write shares this transaction; each early return leaves
        // it uncommitted.
        db::Transaction t(db);
        const Result<OperatedMember> found =
            storedValueMember(db, in.pid, QStringLiteral("该卡不是储值卡，无法储值"), in.password, in.cardMode, in.card,
                              QStringLiteral("该卡不是现在要充值的会员的卡号"));
        if (!found)
            return Refusal::failure(found);
        const OperatedMember& m = found.value;
        // The typed credit only where the class lets the operator change it.
        if (typedCredit && !m.yxxgscje)
            return Refusal::failure(QStringLiteral("该卡类型不允许修改卡内实际充值"), QStringLiteral("credited"));
        // Without a typed credit the amount paid times the class multiplier is credited.
        const Money credited = typedCredit.value_or(creditedFor(*paid, m.czqs));
        if (!accountExists(db, in.jkfs))
            return Refusal::failure(QStringLiteral("缴款帐户不存在"), QStringLiteral("jkfs"));

        db::LedgerEntry e;
        e.actorId = session.operatorCode;
        e.actorName = session.operatorName;
        e.memberNo = m.memberno;
        e.when = session.now;
        e.account = in.jkfs;
        e.item = QStringLiteral("会员存款");
        // Received and due are both the amount paid; the credited amount may differ from them.
        e.received = *paid;
        e.due = *paid;
        e.credited = credited;
        db::appendLedgerRow(db, e);

        StoredValueDone d = doneOf(m, session);
        d.paid = *paid;
        d.credited = credited;
        d.jkfs = in.jkfs;
        // d.curmoney takes the balance addTo returns after the credit. The journal's balance
        // before is that minus the credit, e.g. 50 plus 100 credited gives curye 150 and sjkye 50.
        d.curmoney = db::addTo(db, QStringLiteral("membercurlist"), QStringLiteral("curmoney"), credited,
                               QStringLiteral("pid"), m.pid);
        exec(db, QStringLiteral("update membercurlist set xgdate = ? where pid = ?"), {session.now, m.pid});
        // Points are reckoned on the money paid, not on the amount credited.
        d.bcxfjf = depositPoints(db, m, *paid);
        // When no points move, the member's existing total is reported unchanged.
        d.xfjf = d.bcxfjf != 0 ? movePoints(db, session, m, QStringLiteral("存款积分"), d.bcxfjf, 0) : m.xfjf;
        appendJournal(db, session, m,
                      {QStringLiteral("存款"), in.jkfs, credited, Money(), d.curmoney, *paid, d.curmoney - credited,
                       cardBalance(in.cardMode, in.card), d.bcxfjf});
        // Read after the insert, so it is the journal row just written, for the ticket template.
        d.journalPid = newestRowOf(db, QStringLiteral("memberxx"), m.pid);
        czgc(db, session, m.memberno + m.membername + QStringLiteral("存款"));

        // The card is written only after every database write. A missing writer, or one returning
        // false, refuses the save and leaves the transaction uncommitted.
        if (in.cardMode == 2 && !(writeCard && writeCard(balanceOnCard(m, d.curmoney))))
            return Refusal::failure(cardNotWritten);
        t.commit();
        return Result<StoredValueDone>::success(d, QStringLiteral("存款完成"));
    } catch (const db::DbError& e) {
        // Any database error inside the transaction becomes a refusal with the save message.
        return Refusal::failure(e.saveMessage());
    }
}

Result<StoredValueDone> withdraw(const QSqlDatabase& db, const Session& session, const WithdrawalInput& in,
                                 const CardWrite& writeCard)
{
    const std::optional<Money> amount = typedAmount(in.amount);
    if (!amount)
        return Refusal::failure(QStringLiteral("取款总金额录入错误"), QStringLiteral("amount"));
    if (in.cardMode == 2) {
        if (const QString refusal = cardRefusal(in.card); !refusal.isEmpty())
            return Refusal::failure(refusal);
    }
    try {
        db::Transaction t(db);
        const Result<OperatedMember> found =
            storedValueMember(db, in.pid, QStringLiteral("该卡不是储值卡，无法取款"), in.password, in.cardMode, in.card,
                              QStringLiteral("该卡不是现在要取款的会员的卡号"));
        if (!found)
            return Refusal::failure(found);
        const OperatedMember& m = found.value;
        // Money credited at another rate than 1:1 cannot go back out as it came in.
        if (!multiplierShowsOne(m.czqs))
            return Refusal::failure(QStringLiteral("该卡的存款比例不是1：1，不能取款"));
        // A first check against the balance read in the transaction, before anything is written.
        if (*amount > m.curmoney)
            return Refusal::failure(QStringLiteral("当前余额小于取款金额，无法取款"), QStringLiteral("amount"));
        // Withdrawals always pay out of the cash account, whatever account the member used.
        if (!accountExists(db, cashAccount))
            return Refusal::failure(QStringLiteral("缴款帐户不存在"));

        db::LedgerEntry e;
        e.actorId = session.operatorCode;
        e.actorName = session.operatorName;
        e.memberNo = m.memberno;
        e.when = session.now;
        e.account = cashAccount;
        e.item = QStringLiteral("会员取款");
        // Only paidOut is set; the received, due and credited fields stay at their defaults.
        e.paidOut = *amount;
        db::appendLedgerRow(db, e);

        StoredValueDone d = doneOf(m, session);
        d.paid = *amount;
        d.curmoney = db::addTo(db, QStringLiteral("membercurlist"), QStringLiteral("curmoney"), -*amount,
                               QStringLiteral("pid"), m.pid);
        // Another workstation may have spent from the same balance since it was read.
        if (d.curmoney < Money())
            return Refusal::failure(QStringLiteral("当前余额小于取款金额，无法取款"), QStringLiteral("amount"));
        exec(db, QStringLiteral("update membercurlist set xgdate = ? where pid = ?"), {session.now, m.pid});
        // The same points rule as a deposit is applied to the amount withdrawn. E.g. 30 points
        // taken are stored as -30 and printed as 30 on the ticket.
        const int taken = depositPoints(db, m, *amount);
        d.bcxfjf = -taken;
        d.xfjf = taken != 0 ? movePoints(db, session, m, QStringLiteral("取款减积分"), 0, taken) : m.xfjf;
        // There is no payment account, so jkfs is empty and stored as null.
        appendJournal(db, session, m,
                      {QStringLiteral("会员取款"), QString(), Money(), *amount, d.curmoney, -*amount, d.curmoney,
                       cardBalance(in.cardMode, in.card), d.bcxfjf});
        d.journalPid = newestRowOf(db, QStringLiteral("memberxx"), m.pid);
        czgc(db, session, m.memberno + m.membername + QStringLiteral("会员取款"));

        // As with a top-up, a card that is not written leaves the withdrawal uncommitted.
        if (in.cardMode == 2 && !(writeCard && writeCard(balanceOnCard(m, d.curmoney))))
            return Refusal::failure(cardNotWritten);
        t.commit();
        return Result<StoredValueDone>::success(d, QStringLiteral("取款完成"));
    } catch (const db::DbError& e) {
        return Refusal::failure(e.saveMessage());
    }
}

namespace {

QStringList ticketHead(const StoredValueDone& d, const QString& category)
{
    // The name caption has no colon, unlike the other four lines.
    return {QStringLiteral("会员编号:") + d.memberno, QStringLiteral("会员姓名") + d.membername,
            QStringLiteral("类别:") + category, QStringLiteral("卡类型:") + d.cardname,
            QStringLiteral("卡大类:") + d.classname};
}

QStringList ticketTail(const StoredValueDone& d, const QString& operatorName, const QString& day)
{
    // The day word prefixes both captions, e.g. "储值" for a top-up.
    return {QStringLiteral("操作员:") + operatorName,
            day + QStringLiteral("日期:") + d.savedAt.toString(QStringLiteral("yyyy-MM-dd")),
            day + QStringLiteral("时间:") + d.savedAt.toString(QStringLiteral("hh:mm:ss"))};
}

}  // namespace

QStringList topUpTicket(const StoredValueDone& d, const QString& operatorName)
{
    QStringList lines = ticketHead(d, QStringLiteral("储值卡储值"));
    lines << QStringLiteral("卡内实存:") + d.credited.text();
    // The amount paid gets a line of its own only when it differs from the credit, e.g. 100 paid
    // and 110.00 credited.
    if (d.paid != d.credited)
        lines << QStringLiteral("实交存款:") + d.paid.text();
    // The amount received, as the caption says.
    lines << QStringLiteral("实收金额:") + d.paid.text() << QStringLiteral("交款方式:") + d.jkfs;
    // The points line appears only when points moved.
    if (d.bcxfjf != 0)
        lines << QStringLiteral("储值积分:") + QString::number(d.bcxfjf);
    return lines + ticketTail(d, operatorName, QStringLiteral("储值"));
}

QStringList withdrawalTicket(const StoredValueDone& d, const QString& operatorName)
{
    QStringList lines = ticketHead(d, QStringLiteral("储值卡取款"));
    lines << QStringLiteral("卡内取款:") + d.paid.text();
    if (d.bcxfjf != 0)
        lines << QStringLiteral("扣积分:") + QString::number(-d.bcxfjf);
    return lines + ticketTail(d, operatorName, QStringLiteral("取款"));
}

}  // namespace mc::members
