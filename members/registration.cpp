/*
 * Registers a new member in one call. The typed fields are first normalised and checked without
 * the database. Then, inside one transaction, the database checks run and the amounts and expiry
 * come from the card class. The ledger, points, member row, opening journal row, operator log and
 * counted items are written before the optional card write. Any refusal or db::DbError returns
 * before the commit. The returned RegistrationDone carries the new pid and the values written.
 */
#include "registration.h"

#include "card_classes.h"
#include "counters.h"
#include "custom_fields.h"
#include "database.h"
#include "services.h"
#include "statement_cache.h"
#include "transaction.h"
#include "utils/password.h"
#include "utils/pinyin.h"

#include <cmath>
#include <optional>

namespace mc::members {

using db::exec;
using db::scalar;

namespace {

using Refusal = mc::Result<RegistrationDone>;

const QString dayFormat = QStringLiteral("yyyy-MM-dd");

// Points from money or points: whole numbers, halves to the even neighbour (10.5 → 10).
int halfEven(double value)
{
    // std::nearbyint uses the current rounding mode, by default to nearest with ties to even: 10.5
    // gives 10, 11.5 gives 12.
    return static_cast<int>(std::nearbyint(value));
}

// The payment into its account and the operator ledger: the one place registration meets the
// ledger's amount type.
void postLedger(const QSqlDatabase& db, const Session& s, const QString& memberno, const QString& account,
                Money amount)
{
    // The same amount goes in as both received and due, so the entry records the payment in full.
    db::LedgerEntry e;
    e.actorId = s.operatorCode;
    e.actorName = s.operatorName;
    e.memberNo = memberno;
    e.when = s.now;
    e.account = account;
    e.item = QStringLiteral("会员注册");
    e.received = amount;
    e.due = amount;
    db::appendLedgerRow(db, e);
}

// A custom field's value in its column's type: a null value for an empty one, an invalid one
// for a value that does not read as the type. The window hands texts; the command may hand dates.
QVariant customValue(const CustomField& f, const QVariant& given)
{
    if (!given.isValid())
        return QVariant();
    // A date handed by the command only fits a 日期 field, stored as the start of that day. Any
    // other type gets an invalid value, which refuses the registration for that field.
    if (given.typeId() == QMetaType::QDateTime || given.typeId() == QMetaType::QDate)
        return f.type == QStringLiteral("日期") ? QVariant(given.toDate().startOfDay()) : QVariant();
    // Everything else, including the window's texts, is read through typedValue as text.
    return typedValue(f, given.toString());
}

// The registration side of the first xfjf row.
struct PointsRule {
    bool onDeposit = false;  // jfzt and jffs "存款时积分"
    Money mxfje;             // deposit per point
    // When set, the introducer gets the fixed tjjf points.
    bool usetjjf = false;
    int tjjf = 0;
    // When set and jsrjf is not 0, the introducer gets the new member's points divided by jsrjf,
    // rounded half to even.
    bool usejsr = false;
    double jsrjf = 0;
};

// Only the first xfjf row by pid counts. No row, or a false jfzt in it, means registration gives
// no points and credits no introducer.
std::optional<PointsRule> pointsRule(const QSqlDatabase& db)
{
    db::Prepared q = db::prepared(db, QStringLiteral("select jfzt, jffs, mxfje, usetjjf, tjjf, usejsr, jsrjf from xfjf order by pid"));
    if (!q.next() || !q.value(0).toBool())
        return std::nullopt;
    PointsRule r;
    r.mxfje = Money::fromDouble(q.value(2).toDouble());
    // Deposit points are given only when jffs is exactly this text. Otherwise the member starts at
    // 0, though introducer credits still apply.
    r.onDeposit = q.value(1).toString() == QStringLiteral("存款时积分");
    r.usetjjf = q.value(3).toBool();
    r.tjjf = q.value(4).toInt();
    r.usejsr = q.value(5).toBool();
    r.jsrjf = q.value(6).toDouble();
    return r;
}

void appendPoints(const QSqlDatabase& db, const Session& s, const QString& memberno, const QString& jffs, int hdjf,
                  int curjf)
{
    // hdjf is the points gained and curjf the total the callers pass: the new member's own points,
    // or the introducer's rounded db::addTo result.
    db::prepared(db,
         QStringLiteral("insert into memberjf(memberno, pdatetime, jffs, hdjf, curjf, actor, fdh, scip, issc) "
                        "values(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {memberno, s.now, jffs, hdjf, curjf, s.operatorName, s.branch, s.address, false});
}

// Credits the introducer's points and logs them.
void creditIntroducer(const QSqlDatabase& db, const Session& s, const QString& introducer, const QString& jffs,
                      int points)
{
    // The addition is made on the introducer's row found by member number; its returned value is
    // rounded before it is logged as curjf.
    const double now = db::addTo(db, QStringLiteral("membercurlist"), QStringLiteral("xfjf"), points,
                                 QStringLiteral("memberno"), introducer);
    appendPoints(db, s, introducer, jffs, points, halfEven(now));
}

// The registration points of the new member (not for count cards), crediting the introducer,
// when one exists, on the way. Returns the member's points.
int registrationPoints(const QSqlDatabase& db, const Session& s, const RegistrationDone& m, const QString& introducer,
                       bool introducerExists)
{
    const auto rule = pointsRule(db);
    if (!rule)
        return 0;
    int points = 0;
    // A ratio of whole units, so an exact half stays a half: 1.15 / 0.10 is 11.5, not 11.499999999999998.
    if (rule->onDeposit && rule->mxfje > Money())
        points = halfEven(double(m.khcksj.units()) / double(rule->mxfje.units()));
    // Two separate introducer credits can both apply, each with its own journal row: the fixed
    // tjjf and a share of the new member's points.
    if (introducerExists && rule->usetjjf)
        creditIntroducer(db, s, introducer, QStringLiteral("推荐积分"), rule->tjjf);
    // The share uses the points computed above: 30 points with jsrjf 4 gives 7.5, rounded to 8. It
    // runs even when points is 0, crediting 0 with a row.
    if (introducerExists && rule->usejsr && rule->jsrjf != 0)
        creditIntroducer(db, s, introducer, QStringLiteral("介绍人积分"), halfEven(points / rule->jsrjf));
    // A member with no deposit points gets no journal row of its own.
    if (points != 0)
        appendPoints(db, s, m.memberno, QStringLiteral("存款积分"), points, points);
    return points;
}

// The data for a new IC card; it is checked before any write in card mode 2.
devices::IcCardData cardData(const RegistrationDone& m, int usemonth, int useday, const QString& cardno)
{
    devices::IcCardData d;
    d.newCard = true;
    d.writeClassAndExpiry = true;
    d.cardNumber = m.truecard;
    d.kindText = m.classname;
    d.classCode = cardno;
    // A count card carries its remaining uses, any other card its money balance.
    d.value = m.classname == countKind ? m.curcs : m.curmoney.toDouble();
    // A one-letter prefix, "a" when the class has neither months nor days of validity and "b"
    // otherwise, followed by dqdate as yyyy-MM-dd.
    d.expiryText = (usemonth == 0 && useday == 0 ? QStringLiteral("a") : QStringLiteral("b")) +
                   m.dqdate.toString(dayFormat);
    return d;
}

}  // namespace

namespace {

// The custom columns of the member row, each value in its column's type.
struct CustomColumns {
    QStringList names;
    QVariantList values;
};

// Walks every custom field, taking the given value or else the field's default, so each custom
// column is written even when nothing was sent for it. The hash is taken by value and drained with
// take(). Whatever is left afterwards names no field, and the first such key is refused.
mc::Result<CustomColumns> customColumns(const QSqlDatabase& db, QHash<QString, QVariant> given)
{
    CustomColumns out;
    for (const CustomField& f : customFields(db)) {
        const QVariant v = customValue(f, given.contains(f.name) ? given.take(f.name) : QVariant(f.defaultValue));
        if (!v.isValid())
            return mc::Result<CustomColumns>::failure(
                QStringLiteral("自定义字段") + f.caption() + QStringLiteral("的内容不正确"), f.name);
        // A null value, from an empty text, passes only when the field is not must-fill; an empty
        // default counts the same.
        if (v.isNull() && f.mustFill)
            return mc::Result<CustomColumns>::failure(
                QStringLiteral("自定义字段") + f.caption() + QStringLiteral("不能为空"), f.name);
        out.names << f.name;
        out.values << v;
    }
    if (!given.isEmpty())
        return mc::Result<CustomColumns>::failure(QStringLiteral("自定义字段") + given.constBegin().key() +
                                                  QStringLiteral("不存在"));
    return mc::Result<CustomColumns>::success(out);
}

// The name of the member with this number; nothing when there is none.
std::optional<QString> memberName(const QSqlDatabase& db, const QString& memberno)
{
    // An empty number means no introducer, without a query.
    if (memberno.isEmpty())
        return std::nullopt;
    db::Prepared q = db::prepared(db, QStringLiteral("select membername from membercurlist where memberno = ?"), {memberno});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool exists(const QSqlDatabase& db, const QString& table, const QString& column, const QString& value)
{
    // The table and column go into the SQL text, and every call here passes fixed names; only the
    // value is bound.
    return scalar(db, QStringLiteral("select count(*) from %1 where %2 = ?").arg(table, column), {value}).toInt() > 0;
}

// Appends the member row and returns its pid.
int insertMember(const QSqlDatabase& db, const Session& s, const RegistrationDone& m, const RegistrationInput& in,
                 const ClassAmounts& cls, const QDate& birthday, const QString& jsrname, const CustomColumns& custom)
{
    // Columns and values match by position, so an entry added to one list needs its partner at the
    // same place in the other.
    QStringList columns = {
        "memberno", "truecard", "membername", "memberpym", "cardno", "cardstatus", "khdate", "dqdate",
        "lastnfdate", "usemonth", "useday", "curmoney", "curcs", "xfjf", "xfze", "xfcs", "sjckje", "ljczje",
        "syyhje", "khkjg", "khyj", "khcksj", "khhjys", "khyhje", "khssje", "khjkfs", "sfzh", "birthday", "sex",
        "gzdw", "txdz", "yzbm", "movetel", "jttel", "worktel", "workcz", "memberphoto", "memberpwd", "rhjsr",
        "jsrname", "xgdate", "xgdh", "bcdate"};
    // Several columns start from one value. lastnfdate takes khdate, ljczje takes curmoney, sjckje
    // and khcksj take the deposit, and xgdate and bcdate take the session time. xfze, xfcs and
    // syyhje start at 0, and an empty password is passed as QString() rather than encoded.
    QVariantList values = {
        m.memberno, m.truecard, m.membername, getpy(m.membername, PinyinWhole, 255), in.cardno,
        QStringLiteral("正常"), m.khdate, m.dqdate, m.khdate, cls.usemonth, cls.useday, m.curmoney.toDouble(),
        m.curcs, m.xfjf, 0, 0, m.khcksj.toDouble(), m.curmoney.toDouble(), 0, m.khkjg.toDouble(),
        m.khyj.toDouble(), m.khcksj.toDouble(), m.khhjys.toDouble(), m.khyhje.toDouble(), m.khssje.toDouble(),
        m.khjkfs, in.sfzh, birthday.isValid() ? QVariant(birthday.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)),
        in.sex, in.gzdw, in.txdz, in.yzbm, in.movetel, in.jttel, in.worktel, in.workcz, in.memberphoto,
        in.password.isEmpty() ? QString() : encodepwd(in.password), in.rhjsr, jsrname, s.now, s.branch, s.now};
    // Custom columns follow the 43 built-in ones in customFields order and are bound the same way.
    columns += custom.names;
    values += custom.values;
    QStringList marks;
    // One placeholder per column: 43 built-in plus 2 custom columns gives 45 marks.
    marks.fill(QStringLiteral("?"), columns.size());
    db::prepared(db, QStringLiteral("insert into membercurlist(%1) values(%2)").arg(columns.join(u','), marks.join(u',')),
                 values);
    // The pid is read back by member number, which the duplicate check earlier in this transaction
    // left unique to the new row.
    return scalar(db, QStringLiteral("select pid from membercurlist where memberno = ?"), {m.memberno}).toInt();
}

// The opening row of the account journal: uses for count cards, money otherwise.
void appendOpening(const QSqlDatabase& db, const Session& s, const RegistrationDone& m)
{
    const bool count = m.classname == countKind;
    const double opening = count ? m.curcs : m.curmoney.toDouble();
    // A count card opens with its uses in ckje and the three balance columns and a null sjjkje;
    // other cards open with curmoney there and the deposit as sjjkje.
    db::prepared(db,
         QStringLiteral("insert into memberxx(memberid, memberno, membername, zmfs, jkfs, ckje, curye, sjkye, knye, "
                        "sjjkje, sjxfje, zkhje, otyh, xfje, bcxfjf, actor, issk, skdate, bcdate, iszf, fdh, scip, "
                        "issc) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {m.pid, m.memberno, m.membername, count ? QStringLiteral("计次开户") : QStringLiteral("开户"), m.khjkfs,
          opening, opening, opening, opening, count ? QVariant(QMetaType(QMetaType::Double)) : m.khcksj.toDouble(),
          m.xfjf, s.operatorName, true, s.now, s.now, false, QString(), s.address, false});
}

}  // namespace

mc::Result<RegistrationDone> registerMember(const QSqlDatabase& db, const Session& session,
                                            const RegistrationSettings& settings, RegistrationInput in,
                                            const IcCardWrite& writeCard)
{
    // Field rules, as the window applies them on leaving each field.
    in.memberno = paddedMemberNo(in.memberno, settings.memberws);
    // Card modes 2 and 3 replace whatever card number was typed with the padded member number.
    if (in.cardMode == 2 || in.cardMode == 3)
        in.truecard = in.memberno;
    in.truecard = in.truecard.trimmed();
    in.sfzh = in.sfzh.trimmed();
    // An identity number, when given, must yield a birthday; that birthday is used later only if
    // none was typed.
    std::optional<QDate> identityBirthday;
    if (!in.sfzh.isEmpty()) {
        identityBirthday = birthdayFromIdentity(in.sfzh);
        if (!identityBirthday)
            return Refusal::failure(QStringLiteral("身份证号输入错误"), QStringLiteral("sfzh"));
    }
    // An empty deposit stays zero. A typed one must parse and not be negative, so "0" passes and
    // "-1" is refused.
    Money deposit;
    if (!in.deposit.trimmed().isEmpty()) {
        const auto typed = Money::parse(in.deposit.trimmed());
        if (!typed || *typed < Money())
            return Refusal::failure(QStringLiteral("实存金额录入错误"), QStringLiteral("deposit"));
        deposit = *typed;
    }

    // The checks on save, in their order.
    if (in.memberno.isEmpty())
        return Refusal::failure(QStringLiteral("会员编号必须录入"), QStringLiteral("memberno"));
    if (in.truecard.isEmpty())
        return Refusal::failure(QStringLiteral("卡号必须录入"), QStringLiteral("truecard"));
    if (in.membername.trimmed().isEmpty())
        return Refusal::failure(QStringLiteral("姓名必须录入"), QStringLiteral("membername"));
    if (in.cardno.trimmed().isEmpty())
        return Refusal::failure(QStringLiteral("卡类型必须录入"), QStringLiteral("cardno"));
    if (in.khjkfs.trimmed().isEmpty())
        return Refusal::failure(QStringLiteral("收款方式必须录入"), QStringLiteral("khjkfs"));

    try {
        db::Transaction t(db);

        // Checks that read the database, inside the transaction so nothing changes before the writes.
        const auto custom = customColumns(db, in.custom);
        // Custom fields are checked before the duplicate checks, and their refusal passes on the
        // field's own message and name.
        if (!custom)
            return Refusal::failure(custom);
        // Any row with this number counts, cancelled ones included, since the query ignores
        // cardstatus.
        if (exists(db, QStringLiteral("membercurlist"), QStringLiteral("memberno"), in.memberno))
            return Refusal::failure(QStringLiteral("错误，会员编号重复,可能存在同号注销人员"), QStringLiteral("memberno"));
        if (exists(db, QStringLiteral("membercurlist"), QStringLiteral("truecard"), in.truecard))
            return Refusal::failure(QStringLiteral("错误，会员卡号重复,可能存在同号注销人员"), QStringLiteral("truecard"));
        const auto cls = classAmounts(db, in.cardno);
        if (!cls)
            return Refusal::failure(QStringLiteral("卡类型不存在"), QStringLiteral("cardno"));
        if (!exists(db, QStringLiteral("gszh"), QStringLiteral("zhname"), in.khjkfs))
            return Refusal::failure(QStringLiteral("收款帐号不存在"), QStringLiteral("khjkfs"));
        // A number that names no member is not refused; it only gives no introducer credit and an
        // empty jsrname.
        const std::optional<QString> introducer = memberName(db, in.rhjsr);

        RegistrationDone m;
        m.memberno = in.memberno;
        m.truecard = in.truecard;
        m.membername = in.membername;
        m.cardname = cls->cardname;
        m.classname = cls->classname;
        m.khjkfs = in.khjkfs;
        // With no opening date typed, the session time is used, and expiry is counted from it by
        // the class's months and days.
        m.khdate = in.khdate.isValid() ? in.khdate : session.now;
        m.dqdate = expiryDate(m.khdate, cls->usemonth, cls->useday);
        // Balance, uses and paid amounts come from registrationTotals over the class, the deposit,
        // in.khyhje and settings.jeblxs.
        const Totals totals = registrationTotals(*cls, deposit, in.khyhje, settings.jeblxs);
        m.curmoney = totals.curmoney;
        m.curcs = totals.curcs;
        m.khkjg = cls->khkjg;
        m.khyj = cls->khyj;
        m.khcksj = totals.khcksj;
        m.khhjys = totals.khhjys;
        m.khyhje = in.khyhje;
        m.khssje = totals.khssje;
        const devices::IcCardData card = cardData(m, cls->usemonth, cls->useday, in.cardno);
        // In mode 2 the card data is checked before any write, so bad card data refuses before the
        // ledger is touched.
        if (in.cardMode == 2) {
            if (const Done checked = devices::checkIcData(card); !checked.ok)
                return Refusal::failure(checked.message, QStringLiteral("memberno"));
        }

        // The writes: payment and ledger, points, member, journal, log, counted items. The member
        // row goes in before its journal row so the journal carries the member's pid from the start.
        postLedger(db, session, m.memberno, m.khjkfs, m.khssje);
        // Count cards get no points and credit no introducer, because registrationPoints is not
        // called for them. m.xfjf must be set here, before insertMember and appendOpening write
        // it.
        m.xfjf = m.classname == countKind ? 0 : registrationPoints(db, session, m, in.rhjsr, introducer.has_value());
        // A typed birthday wins, then the one from the identity number; otherwise an invalid date,
        // which insertMember stores as null.
        const QDate birthday = in.birthday.isValid() ? in.birthday : identityBirthday.value_or(QDate());
        m.pid = insertMember(db, session, m, in, *cls, birthday, introducer.value_or(QString()), custom.value);
        appendOpening(db, session, m);
        czgc(db, session, m.memberno + m.membername + QStringLiteral("会员注册"));
        // The class's counted items in cardfj are copied to the member, with cscs starting equal
        // to xfcs and the member's opening and expiry dates.
        db::prepared(db,
             QStringLiteral("insert into memberfj(memberno, xmclass, xmno, xfcs, cscs, bdate, dqdate, isgq) "
                            "select ?, xmclass, xmno, xfcs, xfcs, ?, ?, ? from cardfj where cardno = ?"),
             {m.memberno, m.khdate, m.dqdate, false, in.cardno});

        // The card last: a card that was not written takes the whole registration back.
        if (in.cardMode == 2 && !(writeCard && writeCard(card)))
            return Refusal::failure(QStringLiteral("未完成写卡，无法保存"));

        // Only here is the work committed; every return above leaves the transaction uncommitted.
        t.commit();
        return mc::Result<RegistrationDone>::success(m, QStringLiteral("保存完成"));
    } catch (const db::DbError& e) {
        // A database error anywhere in the transaction becomes a refusal carrying the error's save
        // message.
        return Refusal::failure(e.saveMessage());
    }
}

}  // namespace mc::members
