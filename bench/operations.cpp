/*
 * Times the counter operations on an opened synthetic set and prints their p50 and p99: card
 * lookup, two kinds of five-line checkout, registration, and the checkout's rows written as raw
 * prepared SQL with and without the checkout's reads. The ratio of the service checkout to the raw
 * runs shows what the service adds on top of its statements. Each timed call picks a random member
 * of the wanted kind through randomMember and random goods through goodsNo. A refused service call
 * throws DbError through mustSucceed, which ends the run. The raw writes carry a 'raw'
 * document-number prefix, so removeRawRows can delete them before the reports are timed, and a
 * key=value summary line closes the output.
 */
#include "operations.h"
#include "report_bench.h"

#include "checkout.h"
#include "member_lookup.h"
#include "registration.h"
#include "session.h"
#include "synthetic_set.h"

#include <QRandomGenerator>
#include <QSqlQuery>

#include <sys/resource.h>

namespace bench {

namespace {

using mc::db::scalar;

// Built fresh for each call, so its time is the moment of that call.
mc::Session cashier()
{
    return {QStringLiteral("735146"), QStringLiteral("系统管理员"), QStringLiteral("管理员"), {}, {},
            QDateTime::currentDateTime()};
}

// Milliseconds: the median and the 99th percentile of one timed operation.
struct Figures {
    double p50 = 0, p99 = 0;
};

// A field width of -44 left-aligns the label in 44 characters so the figures line up; the returned
// figures feed the ratios and the summary line.
Figures report(const QString& label, const std::vector<qint64>& ns)
{
    const Figures f{quantileMs(ns, 0.5), quantileMs(ns, 0.99)};
    say(QStringLiteral("%1: p50 %2 ms, p99 %3 ms over %4 calls")
            .arg(label, -44)
            .arg(f.p50, 0, 'f', 3)
            .arg(f.p99, 0, 'f', 3)
            .arg(ns.size()));
    return f;
}

// A member of the kind: 1 stored value, 2 discount (see memberNo).
int randomMember(int kind, int members)
{
    // Kinds repeat every three member numbers, so a random group g in [0, members/3) gives member
    // 3g + kind, capped at members. With 100000 members and kind 2, group 500 gives member 1502; a
    // set of fewer than three members only has group 0.
    const int groups = std::max(1, members / 3);
    return std::min(members, 3 * int(QRandomGenerator::global()->bounded(groups)) + kind);
}

QList<mc::sales::CheckoutLine> fiveLines()
{
    // Five goods drawn at random from 1 to goodsCount, duplicates possible, each with the line's
    // default quantity.
    QList<mc::sales::CheckoutLine> lines;
    for (int l = 0; l < 5; ++l) {
        mc::sales::CheckoutLine line;
        line.spno = goodsNo(int(QRandomGenerator::global()->bounded(goodsCount())) + 1);
        lines.append(line);
    }
    return lines;
}

// Turns a refused service result into a DbError labelled with the operation, which ends the run
// through main's catch.
void mustSucceed(bool ok, const QString& what, const QString& message)
{
    if (!ok)
        throw mc::db::DbError(what + QStringLiteral("：") + message, QStringLiteral("0"));
}

std::vector<qint64> timeCheckouts(const QSqlDatabase& db, const Options& o, int kind, const QString& jkfs)
{
    // Every call draws a new member of the kind and new lines; jkfs is set only when given, so an
    // empty one leaves the input's default.
    return timeEach(o.ops, [&](int) {
        mc::sales::CheckoutInput in;
        in.memberno = memberNo(randomMember(kind, o.members));
        in.lines = fiveLines();
        if (!jkfs.isEmpty())
            in.jkfs = jkfs;
        const auto done = mc::sales::checkout(db, in, cashier());
        mustSucceed(done.ok, QStringLiteral("消费 ") + in.memberno, done.message);
    });
}

// The reads the checkout's checks and amounts make inside its transaction: the member and its
// class, the voucher setup and points settings, per line the goods with its class, the class
// rates and points rule, the last document number and the upgrade rule (the stock row comes
// back from its update).
class RawReads {
public:
    // Each statement is prepared once here, so the timed loop only binds and executes.
    explicit RawReads(const QSqlDatabase& db)
        : member(db), setup(db), points(db), goods(db), rate(db), pointsRule(db),
          lastNumber(db), settingsRows(db), upgradeRule(db)
    {
        member.prepare(QStringLiteral("select m.pid, m.memberno, m.truecard, m.membername, m.cardno, m.curmoney, "
                                      "m.memberpwd, m.cardstatus, m.dqdate, m.lastnfdate, m.birthday, c.classname, "
                                      "c.cardname from membercurlist m left join cardclass c on c.cardno = m.cardno "
                                      "where m.memberno = ? and m.cardstatus <> ?"));
        setup.prepare(QStringLiteral("select m.cardno, m.xfze, m.syyhje, c.zkbl, c.zkxffs from membercurlist m "
                                     "left join cardclass c on c.cardno = m.cardno where m.memberno = ?"));
        points.prepare(QStringLiteral("select jfzt, jffs, mxfje, ksjfje from xfjf order by pid"));
        goods.prepare(QStringLiteral("select g.spno, g.spname, g.spclass, g.xsjg, g.istj, c.isfwxsp from xssp g "
                                     "left join spclass c on c.classno = g.spclass where g.spno = ?"));
        rate.prepare(QStringLiteral("select xfzk, xmno from cardfj where cardno = ? and (xmno = ? or xmclass = ?)"));
        pointsRule.prepare(QStringLiteral("select r.meixf, r.xfjf from xssp g join spxfjf r on r.spclass like "
                                          "coalesce(g.spclass, '') || '%' where g.spno = ? "
                                          "order by length(r.spclass) desc, r.spclass"));
        lastNumber.prepare(QStringLiteral("select djcode from ysydjno where substr(djcode, 1, 9) = ? "
                                          "order by length(djcode) desc, djcode desc limit 1"));
        settingsRows.prepare(QStringLiteral("select count(*) from sysset"));
        upgradeRule.prepare(QStringLiteral("select sjjf, sjhcardno, clearjf from autosj where cardno = ? order by pid"));
    }

    // Reads as the checkout does; returns the member's pid.
    int read(const QString& memberno, const QStringList& spnos)
    {
        // Column 0 is the pid that read returns; the second bound value is the card status the
        // query leaves out.
        const int pid = first(member, {memberno, QStringLiteral("注销")}).toInt();
        const QString cardno = first(setup, {memberno}).toString();
        first(points, {});
        for (const QString& spno : spnos) {
            // Column 2 is the goods class, which the rate lookup matches by item or by class.
            const QString spclass = first(goods, {spno}, 2).toString();
            all(rate, {cardno, spno, spclass});
            first(pointsRule, {spno});
        }
        // The prefix of three letters and the six-digit date is nine characters, matching
        // substr(djcode, 1, 9).
        first(lastNumber, {QStringLiteral("xfd") + QDate::currentDate().toString(QStringLiteral("yyMMdd"))});
        first(settingsRows, {});
        first(upgradeRule, {cardno});
        return pid;
    }

private:
    // Reads every row, as the rate lookup may.
    static void all(QSqlQuery& q, const QVariantList& values)
    {
        for (int n = 0; n < values.size(); ++n)
            q.bindValue(n, values[n]);
        if (!q.exec())
            throw mc::db::DbError(q.lastError());
        // Reads each row's first column, so every row is fetched and not just the first.
        while (q.next())
            q.value(0);
        // Releases the active result before the statement is executed again.
        q.finish();
    }

    static QVariant first(QSqlQuery& q, const QVariantList& values, int column = 0)
    {
        for (int n = 0; n < values.size(); ++n)
            q.bindValue(n, values[n]);
        if (!q.exec())
            throw mc::db::DbError(q.lastError());
        // With no row, the invalid QVariant turns into 0 under toInt and into an empty string
        // under toString.
        const QVariant v = q.next() ? q.value(column) : QVariant();
        q.finish();
        return v;
    }

    QSqlQuery member, setup, points, goods, rate, pointsRule, lastNumber, settingsRows,
        upgradeRule;
};

// The rows a five-line stored-value checkout writes, as prepared statements in one transaction:
// the document number, per line the stock, its movement and the line, the member's totals in
// one update, and the voucher. With `withReads`, also the reads of RawReads inside the same
// transaction; without, only the member's pid is read, before it.
std::vector<qint64> timeRawCheckouts(const QSqlDatabase& db, const Options& o, bool withReads)
{
    QSqlDatabase conn = db;  // transactions are begun on a non-const handle
    QSqlQuery number(db), stock(db), movement(db), line(db), member(db), voucher(db);
    number.prepare(QStringLiteral("insert into ysydjno(djcode, djclass) values(?, '消费单')"));
    stock.prepare(QStringLiteral("update xssp set kcsl = kcsl - ? where spno = ?"));
    movement.prepare(QStringLiteral("insert into kccl(czsm, jthdate, dj, cbdj, spno, spname, xssl, curkc, xfdh, actor) "
                                    "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    line.prepare(QStringLiteral(
        "insert into xfsp(xfno, memberid, memberno, spno, spname, spdj, ydzkl, spzkl, spnum, zkjg, spjsjg, "
        "spzj, cbdj, actor, lrdate, jsdate, jsr, isfwxsp, istjsp, xfjf, ygid, ygname, dep_id, fwclass, ygtc, "
        "fdh, scip, issc) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    member.prepare(QStringLiteral("update membercurlist set xfze = xfze + ?, xfcs = xfcs + 1, xfjf = xfjf + ?, "
                                  "curmoney = curmoney - ?, syyhje = syyhje + ?, xgdate = ? where pid = ?"));
    voucher.prepare(QStringLiteral(
        "insert into memberxx(memberid, memberno, membername, zmfs, jkfs, ckje, xfje, curye, sjxfje, "
        "zkhje, bcdkje, dkhje, mrzkl, sjzkl, zkfs, otyh, otsk, sjkye, knye, bcxfjf, actor, xfdh, "
        "issk, skdate, bcdate, bcactor, ygid, ygname, dep_id, iszf, fdh, scip, issc) "
        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Binds positionally and throws DbError when a statement fails.
    const auto run = [](QSqlQuery& q, const QVariantList& values) {
        for (int n = 0; n < values.size(); ++n)
            q.bindValue(n, values[n]);
        if (!q.exec())
            throw mc::db::DbError(q.lastError());
    };
    RawReads reads(db);
    // Within the 20 characters of a document number.
    const QString stamp = QString::number(QDateTime::currentSecsSinceEpoch()) + (withReads ? u'r' : u'w');
    return timeEach(o.ops, [&](int i) {
        const QString memberno = memberNo(randomMember(1, o.members));
        QStringList spnos;
        for (int l = 0; l < 5; ++l)
            spnos << goodsNo(int(QRandomGenerator::global()->bounded(goodsCount())) + 1);
        int pid = 0;
        // Without reads, the pid lookup runs before the transaction but still inside the timed
        // call.
        if (!withReads)
            pid = scalar(db, QStringLiteral("select pid from membercurlist where memberno = ?"), {memberno}).toInt();
        const QString now = mc::db::canonical(QDateTime::currentDateTime());
        // The 'raw' prefix is what removeRawRows matches afterwards.
        const QString xfdh = QStringLiteral("raw%1-%2").arg(stamp).arg(i);
        if (!conn.transaction())
            throw mc::db::DbError(conn.lastError());
        // With reads, the pid comes from RawReads inside the transaction, in the order the
        // checkout reads.
        if (withReads)
            pid = reads.read(memberno, spnos);
        run(number, {xfdh});
        for (const QString& spno : spnos) {
            run(stock, {0, spno});  // no quantity: the books of the set stay as they are
            // The movement rows carry zero quantity and zero stock as well.
            run(movement, {QStringLiteral("销售"), now, 3.0, 1.5, spno, spno, 0, 0.0, xfdh, QStringLiteral("735146")});
            run(line, {xfdh, pid, memberno, spno, spno, 3.0, 10.0, 10.0, 1, 3.0, 3.0, 3.0, 1.5,
                       QStringLiteral("735146"), now, now, QStringLiteral("735146"), false, false, 0,
                       QString(), QString(), QString(), QString(), 0.0, QString(), QString(), false});
        }
        // Adds zero to every total and only sets xgdate, so the member's balances stay unchanged.
        run(member, {0.0, 0, 0.0, 0.0, now, pid});
        run(voucher, {pid, memberno, memberno, QStringLiteral("消费"), QStringLiteral("卡内扣除"), 0.0, 0.0, 0.0, 0.0,
                      0.0, 0.0, 0.0, 10.0, 10.0, QString(), 0.0, 0.0, 0.0, 0.0, 0, QStringLiteral("系统管理员"), xfdh,
                      true, now, now, QStringLiteral("系统管理员"), QString(), QString(), QString(), false, QString(),
                      QString(), false});
        if (!conn.commit())
            throw mc::db::DbError(conn.lastError());
    });
}

// Removes what the raw writes added, so the books of the set still balance.
void removeRawRows(const QSqlDatabase& db)
{
    for (const char* table : {"xfsp", "kccl", "memberxx"}) {
        // The line table keeps the document number in xfno; the movement and voucher tables keep
        // it in xfdh.
        const char* column = QByteArrayView(table) == "xfsp" ? "xfno" : "xfdh";
        mc::db::exec(db, QStringLiteral("delete from %1 where %2 like 'raw%'").arg(QLatin1String(table), QLatin1String(column)));
    }
    // Deletes the raw document numbers last, after the rows that carried them.
    mc::db::exec(db, QStringLiteral("delete from ysydjno where djcode like 'raw%'"));
}

}  // namespace

void measureOperations(const QSqlDatabase& db, const Options& o)
{
    const QDate today = QDate::currentDate();
    const Figures lookup = report(QStringLiteral("card lookup"), timeEach(o.ops, [&](int) {
        // A random kind of 1 or 2 for each lookup.
        const QString card = cardNo(randomMember(1 + int(QRandomGenerator::global()->bounded(2)), o.members));
        const auto found = mc::sales::lookupForCheckout(db, mc::sales::LookupBy::Card, card, today);
        mustSucceed(found.ok, QStringLiteral("查找 ") + card, found.message);
    }));
    const Figures storedValue =
        report(QStringLiteral("checkout save, 5 lines, stored-value card"), timeCheckouts(db, o, 1, {}));
    report(QStringLiteral("checkout save, 5 lines, discount card to 银行卡"), timeCheckouts(db, o, 2, QStringLiteral("银行卡")));

    // Timed registrations take numbers upward from 90000000, past those left by earlier runs: with
    // 40 already there, the first new one is 90000040. membersBuilt leaves this range out, so
    // these members do not count toward the built set.
    const int firstNew = 90000000 + scalar(db, QStringLiteral("select count(*) from membercurlist where memberno >= '90000000'")).toInt();
    const Figures registration = report(QStringLiteral("registration, stored-value card"), timeEach(o.ops, [&](int i) {
        mc::members::RegistrationInput in;
        in.memberno = memberNo(firstNew + i);
        in.truecard = cardNo(firstNew + i);
        in.membername = QStringLiteral("新会员%1").arg(i);
        in.cardno = QStringLiteral("0001");
        in.deposit = QStringLiteral("100");
        in.khjkfs = QStringLiteral("现金");
        const auto done = mc::members::registerMember(db, cashier(), {8, 2}, in);
        mustSucceed(done.ok, QStringLiteral("会员注册 ") + in.memberno, done.message);
    }));

    const Figures raw = report(QStringLiteral("the same rows as raw SQL, one transaction"), timeRawCheckouts(db, o, false));
    const Figures rawReads =
        report(QStringLiteral("the same rows and the checks' reads, raw SQL"), timeRawCheckouts(db, o, true));
    // Runs before the reports are timed, so the raw rows never reach them.
    removeRawRows(db);
    // The service checkout's median over the raw run with reads; 0 when that median is 0.
    say(QStringLiteral("checkout over raw writes and reads: %1")
            .arg(rawReads.p50 > 0 ? storedValue.p50 / rawReads.p50 : 0, 0, 'f', 2));

    const ReportTimes reports = measureReports(db, o);

    rusage usage{};
    // Divides ru_maxrss by 1024, reading it as kilobytes as Linux reports it.
    getrusage(RUSAGE_SELF, &usage);
    say(QStringLiteral("peak memory: %1 MB").arg(usage.ru_maxrss / 1024.0, 0, 'f', 1));
    // One line of key=value pairs for scripts; raw_ratio compares with the raw run without reads.
    say(QStringLiteral("checkout_save_p50_ms=%1 lookup_p50_ms=%2 register_p50_ms=%3 raw_ratio=%4")
            .arg(storedValue.p50, 0, 'f', 3)
            .arg(lookup.p50, 0, 'f', 3)
            .arg(registration.p50, 0, 'f', 3)
            .arg(raw.p50 > 0 ? storedValue.p50 / raw.p50 : 0, 0, 'f', 2)
        + QStringLiteral(" daily_report_ms=%1 monthly_report_ms=%2").arg(reports.dailyP50, 0, 'f', 2).arg(reports.monthlyP50, 0, 'f', 2));
}

}  // namespace bench
