/*
 * Checks one account set's books by recomputing stored figures from the rows that moved them and
 * listing every mismatch in a BooksReport. checkBooks runs the checks in a fixed order over one
 * Reader, which streams each statement's rows and reports progress against a total that rowsToRead
 * counts up front from the same row sources. Member balances, uses and credit are replayed from
 * settled journal rows through applyJournalRow; points come from points rows, account balances
 * from ledger rows and stock from stock movements, and voids are paired per voucher. Each hash is
 * drained as stored rows are matched, so what remains names orphan rows; duplicate document
 * numbers are counted straight from the database.
 */
#include "books_check.h"

#include "books_rules.h"
#include "database.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace mc::books {

namespace {

// Every figure is read as a double and turned into Money, so the comparisons below are between
// Money values.
Money money(const QSqlQuery& q, int column)
{
    return Money::fromDouble(q.value(column).toDouble());
}

// Two decimals as the program shows money, more only where the figure has them, so two figures
// that differ never read alike.
QString figure(Money m)
{
    // 12.5 reads 12.50; 1.234 differs at two places and reads 1.234; anything still unequal at
    // three places is shown with four.
    for (int places = 2; places < 4; ++places)
        if (m.rounded(places) == m)
            return m.text(places);
    return m.text(4);
}

// Whole numbers (uses, points) without decimals unless a row holds a fraction.
QString count(Money m)
{
    // 3 reads 3, while 2.5 falls back to figure and reads 2.50.
    return m.rounded(0) == m ? m.text(0) : figure(m);
}

// Rows left over after the check, in a stable order for the report.
template <typename K, typename V>
QList<K> sortedKeys(const QHash<K, V>& hash)
{
    // Hash keys come in no set order; sorting makes the report's order repeat between runs.
    QList<K> keys = hash.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Reads rows of a statement one after the other, reporting progress as it goes.
class Reader {
public:
    Reader(const QSqlDatabase& db, const Progress& progress, qint64 total)
        : db_(db), progress_(progress), total_(total)
    {
        // Reports once at zero, so a caller sees the total before any row is read.
        report();
    }

    template <typename Row>
    void each(const QString& sql, Row row)
    {
        QSqlQuery q = db::exec(db_, sql);
        while (q.next()) {
            row(q);
            // Progress goes out every 4096 rows rather than per row.
            if (++done_ % 4096 == 0)
                report();
        }
    }
    void finish()
    {
        // Sets done to the total even if a different number of rows was read, so the last report
        // reads complete; checkBooks takes done before calling this.
        done_ = total_;
        report();
    }
    qint64 done() const { return done_; }

private:
    void report()
    {
        if (progress_)
            progress_(done_, total_);
    }
    QSqlDatabase db_;
    // Held by reference: the Progress passed in must outlive the Reader.
    const Progress& progress_;
    qint64 total_;
    qint64 done_ = 0;
};

const QString settledJournal = QStringLiteral("from memberxx where issk = true and iszf = false");

// Each from clause mirrors a statement a check reads through Reader, counted again where a table
// is read twice; a statement read without a matching entry here leaves the progress total off.
qint64 rowsToRead(const QSqlDatabase& db)
{
    qint64 total = 0;
    for (const QString& from :
         {settledJournal, QStringLiteral("from membercurlist"), QStringLiteral("from memberjf"),
          QStringLiteral("from gszh"), QStringLiteral("from actormoney"), QStringLiteral("from xssp"),
          QStringLiteral("from kccl"),
          // read again by the check of voids
          QStringLiteral("from memberxx where zmfs = '消费' and issk = true and xfdh <> ''"),
          QStringLiteral("from kccl where czsm in ('销售', '销售作废') and xfdh <> ''"),
          QStringLiteral("from memberjf where jffs in ('消费积分', '消费作废') and xfdh <> ''"),
          QStringLiteral("from actormoney where sfkxm = '消费作废'")})
        total += db::scalar(db, QStringLiteral("select count(*) ") + from).toLongLong();
    return total;
}

// Per memberid: the figures replayed from its journal rows and how many rows it had, for reporting
// rows whose member row is gone.
struct MemberJournal {
    MemberFigures figures;
    QString memberno;  // as the journal names it, for rows whose member is gone
    int rows = 0;
};

void checkMembers(Reader& reader, BooksReport& report)
{
    QHash<qint64, MemberJournal> journals;
    QMap<QString, int> unknownKinds;
    // Rows are replayed in memberid then pid order, which matters because some rules replace a
    // figure rather than add to it.
    reader.each(QStringLiteral("select memberid, memberno, zmfs, jkfs, zkfs, ckje, xfje, zkhje, bcdkje ")
                    + settledJournal + QStringLiteral(" order by memberid, pid"),
                [&](const QSqlQuery& q) {
                    MemberJournal& j = journals[q.value(0).toLongLong()];
                    j.memberno = q.value(1).toString();
                    ++j.rows;
                    const JournalRow row{q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                                         money(q, 5),           money(q, 6),           money(q, 7),
                                         money(q, 8)};
                    // A kind with no rule still counts toward rows but moves no figure; the QMap
                    // lists the kinds in key order.
                    if (!applyJournalRow(j.figures, row))
                        ++unknownKinds[row.zmfs];
                });
    for (auto it = unknownKinds.cbegin(); it != unknownKinds.cend(); ++it)
        report.broken << QStringLiteral("会员帐目中有 %1 行的操作类别“%2”没有核对规则").arg(it.value()).arg(it.key());

    QHash<QString, Money> points;
    // Points are keyed by memberno, not memberid, so they meet member rows by number.
    reader.each(QStringLiteral("select memberno, hdjf, kcjf from memberjf"), [&](const QSqlQuery& q) {
        points[q.value(0).toString()] += pointsMoved(money(q, 1), money(q, 2));
    });

    reader.each(QStringLiteral("select pid, memberno, membername, curmoney, curcs, xfjf, syyhje "
                               "from membercurlist order by pid"),
                [&](const QSqlQuery& q) {
                    ++report.checked.members;
                    const QString who = QStringLiteral("会员 %1 %2").arg(q.value(1).toString(), q.value(2).toString());
                    // take removes the member's journal, so what remains afterwards has no member
                    // row; a member with no journal rows is compared against default-constructed
                    // figures.
                    const MemberFigures expected = journals.take(q.value(0).toLongLong()).figures;
                    const Money curmoney = money(q, 3), curcs = money(q, 4), xfjf = money(q, 5),
                                syyhje = money(q, 6);
                    // take likewise leaves in points only numbers that no member row claimed.
                    const Money logged = points.take(q.value(1).toString());
                    if (curmoney != expected.money)
                        report.broken << QStringLiteral("%1：余额为 %2，帐目流水合计为 %3")
                                             .arg(who, figure(curmoney), figure(expected.money));
                    if (curcs != expected.uses)
                        report.broken << QStringLiteral("%1：剩余次数为 %2，帐目流水合计为 %3")
                                             .arg(who, count(curcs), count(expected.uses));
                    if (xfjf != logged)
                        report.broken << QStringLiteral("%1：积分为 %2，积分记录合计为 %3")
                                             .arg(who, count(xfjf), count(logged));
                    if (syyhje != expected.credit)
                        report.broken << QStringLiteral("%1：可抵扣金额为 %2，消费单据推算为 %3")
                                             .arg(who, figure(syyhje), figure(expected.credit));
                });

    // Journal rows left over belong to no member row.
    for (const qint64 memberid : sortedKeys(journals)) {
        const MemberJournal& j = journals[memberid];
        report.broken << QStringLiteral("会员帐目中有 %1 行属于不存在的会员（memberid %2，会员编号 %3）")
                             .arg(j.rows)
                             .arg(memberid)
                             .arg(j.memberno);
    }
    for (const QString& memberno : sortedKeys(points))
        report.broken << QStringLiteral("积分记录中有会员编号 %1 的积分合计 %2，但没有这个会员")
                             .arg(memberno, count(points[memberno]));
}

void checkAccounts(Reader& reader, BooksReport& report)
{
    QHash<QString, Money> ledger;
    // Row counts are kept apart from the sums, so an account whose ledger rows net to zero is
    // still reported when it has no gszh row.
    QHash<QString, int> ledgerRows;
    reader.each(QStringLiteral("select zhname, skje, zcje from actormoney"), [&](const QSqlQuery& q) {
        const QString account = q.value(0).toString();
        ledger[account] += accountMoved(money(q, 1), money(q, 2));
        ++ledgerRows[account];
    });
    reader.each(QStringLiteral("select zhname, curye from gszh order by pid"), [&](const QSqlQuery& q) {
        ++report.checked.accounts;
        const QString account = q.value(0).toString();
        const Money curye = money(q, 1);
        // An account with no ledger rows is expected at the default Money value.
        const Money expected = ledger.take(account);
        ledgerRows.remove(account);
        if (curye != expected)
            report.broken << QStringLiteral("帐户 %1：当前余额为 %2，操作员账目合计为 %3")
                                 .arg(account, figure(curye), figure(expected));
    });
    for (const QString& account : sortedKeys(ledgerRows))
        report.broken << QStringLiteral("操作员账目中有 %1 行的帐户“%2”不存在").arg(ledgerRows[account]).arg(account);
}

void checkStock(Reader& reader, BooksReport& report)
{
    QHash<QString, Money> movements;
    reader.each(QStringLiteral("select spno, jhsl, thsl, xssl from kccl"), [&](const QSqlQuery& q) {
        movements[q.value(0).toString()] += stockMoved(money(q, 1), money(q, 2), money(q, 3));
    });
    // Service goods keep no stock; movements of deleted goods stay behind by design.
    reader.each(QStringLiteral("select g.spno, g.spname, g.kcsl, c.isfwxsp from xssp g "
                               "left join spclass c on c.classno = g.spclass order by g.spno"),
                [&](const QSqlQuery& q) {
                    // Service goods are skipped and not counted; goods with no matching class get
                    // a null flag, which reads as false, so they are checked.
                    if (q.value(3).toBool())
                        return;
                    ++report.checked.goods;
                    const Money kcsl = money(q, 2);
                    // value gives the default Money for goods never moved.
                    const Money expected = movements.value(q.value(0).toString());
                    if (kcsl != expected)
                        report.broken << QStringLiteral("商品 %1 %2：库存数量为 %3，库存出入合计为 %4")
                                             .arg(q.value(0).toString(), q.value(1).toString(), count(kcsl),
                                                  count(expected));
                });
}

// A void takes back what its voucher moved, and nothing else: per voucher, its stock and points
// rows net out when it is voided and carry no reversal while it stands; per member, the ledger's
// reversals are the amounts of the voided vouchers paid into an account.
void checkVoids(Reader& reader, BooksReport& report)
{
    QHash<QString, bool> voided;  // consumption vouchers by number: voided or not
    QHash<QString, Money> paidBack;  // per member: voided vouchers paid into an account
    // Payments from the card balance are left out of paidBack; only voided vouchers paid another
    // way are expected back in the ledger.
    reader.each(QStringLiteral("select xfdh, iszf, memberno, jkfs, xfje from memberxx "
                               "where zmfs = '消费' and issk = true and xfdh <> ''"),
                [&](const QSqlQuery& q) {
                    const bool isVoided = q.value(1).toBool();
                    voided.insert(q.value(0).toString(), isVoided);
                    if (isVoided && q.value(3).toString() != QStringLiteral("卡内扣除"))
                        paidBack[q.value(2).toString()] += money(q, 4);
                });
    // Sums each voucher's rows of the sale kind into sold and every other selected row into
    // reversed; numbers that are no consumption voucher are skipped, and a voucher passes only
    // when left for its voided state is zero.
    const auto pairUp = [&](const QString& sql, const QString& saleKind, const QString& what) {
        QHash<QString, VoidPair> pairs;
        reader.each(sql, [&](const QSqlQuery& q) {
            VoidPair& p = pairs[q.value(0).toString()];
            (q.value(1).toString() == saleKind ? p.sold : p.reversed) += money(q, 2);
        });
        for (const QString& xfdh : sortedKeys(pairs)) {
            const auto state = voided.constFind(xfdh);
            if (state == voided.constEnd())
                continue;
            const VoidPair& p = pairs[xfdh];
            // Two messages: a voided voucher whose rows do not net out, and a standing voucher
            // that carries reversal rows.
            if (!p.left(*state).isZero())
                report.broken << (*state ? QStringLiteral("作废单据 %1：%2 %3，作废冲回 %4")
                                               .arg(xfdh, what, count(p.sold), count(p.reversed))
                                         : QStringLiteral("单据 %1 没有作废，却有%2的作废冲回 %3")
                                               .arg(xfdh, what, count(p.reversed)));
        }
    };
    // The same pairing runs on stock rows and on points rows, each with its own sale kind.
    pairUp(QStringLiteral("select xfdh, czsm, xssl from kccl where czsm in ('销售', '销售作废') and xfdh <> ''"),
           saleMovement, QStringLiteral("销售数量"));
    pairUp(QStringLiteral("select xfdh, jffs, hdjf from memberjf where jffs in ('消费积分', '消费作废') and xfdh <> ''"),
           salePoints, QStringLiteral("获得积分"));

    QHash<QString, Money> ledgerBack;
    reader.each(QStringLiteral("select memberno, skje from actormoney where sfkxm = '消费作废'"),
                [&](const QSqlQuery& q) { ledgerBack[q.value(0).toString()] -= money(q, 1); });
    // Touching each paidBack member makes one with voided payments but no ledger reversal be
    // compared too.
    for (const QString& memberno : sortedKeys(paidBack))
        ledgerBack[memberno];
    for (const QString& memberno : sortedKeys(ledgerBack)) {
        const Money expected = paidBack.value(memberno);
        if (ledgerBack[memberno] != expected)
            report.broken << QStringLiteral("会员 %1：作废单据的收款合计为 %2，操作员账目冲回合计为 %3")
                                 .arg(memberno, figure(expected), figure(ledgerBack[memberno]));
    }
}

// Reads the database directly, not through Reader, so these rows stay out of the progress count
// and rowsRead.
void checkDocumentNumbers(const QSqlDatabase& db, BooksReport& report)
{
    // Consumption vouchers and points-exchange documents.
    for (const auto& [table, column] : {std::pair{"memberxx", "xfdh"}, std::pair{"jfdhmain", "jfdhdh"}}) {
        // Null and empty numbers are left out, so they are neither counted nor reported as
        // duplicates.
        const QString where = QStringLiteral(" from %1 where %2 is not null and %2 <> ''")
                                  .arg(QLatin1String(table), QLatin1String(column));
        // Counts distinct numbers per table: a number on three rows adds one here and is then
        // reported as appearing 3 times.
        report.checked.documents +=
            db::scalar(db, QStringLiteral("select count(distinct %1)").arg(QLatin1String(column)) + where).toInt();
        QSqlQuery q = db::exec(db, QStringLiteral("select %1, count(*)").arg(QLatin1String(column)) + where
                                       + QStringLiteral(" group by %1 having count(*) > 1 order by %1")
                                             .arg(QLatin1String(column)));
        while (q.next())
            report.broken << QStringLiteral("单据号 %1 出现了 %2 次").arg(q.value(0).toString()).arg(q.value(1).toInt());
    }
}

}  // namespace

BooksReport checkBooks(const QSqlDatabase& db, const Progress& progress)
{
    BooksReport report;
    // rowsToRead runs all its counts before any check, so the total is known from the first
    // report.
    Reader reader(db, progress, rowsToRead(db));
    checkMembers(reader, report);
    checkAccounts(reader, report);
    checkStock(reader, report);
    checkVoids(reader, report);
    checkDocumentNumbers(db, report);
    // Taken before finish, which overwrites done with the total.
    report.checked.rowsRead = int(reader.done());
    reader.finish();
    return report;
}

}  // namespace mc::books
