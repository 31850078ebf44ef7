/*
 * Builds or reuses the synthetic account set. On SQLite it is a file named by the member and
 * voucher counts and seeded from the demonstration set; on PostgreSQL it is a database named the
 * same way and filled by copying that SQLite set. openSyntheticSet counts the members and vouchers
 * already there, then adds goods, the missing members and the missing vouchers through the
 * registration and checkout services, so an interrupted build resumes where it stopped. The
 * numbering functions at the end also let the operation benchmarks pick rows that exist. Each
 * build runs a sample of calls in their own transactions and the rest in batches.
 */
#include "synthetic_set.h"

#include "checkout.h"
#include "create.h"
#include "data_files.h"
#include "goods.h"
#include "registration.h"
#include "session.h"
#include "set_migration.h"
#include "transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace bench {

namespace {

using mc::db::exec;
using mc::db::scalar;

constexpr int batchSize = 1000;  // service calls per transaction on the bulk path
constexpr int sampleSize = 300;  // service calls each in its own transaction, to show the rate
// Vouchers are spread over this many days from joinedAt.
constexpr int journalDays = 180;

mc::Session administrator(const QDateTime& at)
{
    // Service writes carry the time `at`, which lets built vouchers be dated in the past.
    return {QStringLiteral("735146"), QStringLiteral("系统管理员"), QStringLiteral("管理员"), {}, {}, at};
}

[[noreturn]] void refusedAt(const QString& what, const QString& message)
{
    throw mc::db::DbError(what + QStringLiteral("：") + message, QStringLiteral("0"));
}

// The demonstration set's classes, staff, accounts and goods, without its members.
void buildBase(const QString& folder, const QString& file)
{
    const QString templatePath = folder + QStringLiteral("modal.cdd");
    // The template is built once per folder and reused for every size.
    if (!QFileInfo::exists(templatePath))
        mc::buildTemplate(templatePath);
    mc::buildDemoSet(templatePath, file);
}

QSqlDatabase openSqliteSet(const Options& o, const QString& connection)
{
    const QString folder = QDir::cleanPath(QDir(o.data).absolutePath()) + u'/';
    QDir().mkpath(folder);
    // Named by the counts, so each size keeps its own file: 100000 members and 1000000 vouchers
    // give bench-100000-1000000.mdb.
    const QString file = folder + QStringLiteral("bench-%1-%2.mdb").arg(o.members).arg(o.journal);
    // An existing file is reused as it is and only extended later by openSyntheticSet.
    if (!QFileInfo::exists(file)) {
        progress(QStringLiteral("新建 ") + file);
        buildBase(folder, file);
    }
    return mc::db::openSqlite(connection, file);
}

// Whether the server database holds the tables of an account set.
bool holdsTables(const QSqlDatabase& db)
{
    // Looks for membercurlist under any schema of the database.
    return scalar(db, QStringLiteral("select count(*) from information_schema.tables where table_name = 'membercurlist'"))
               .toInt() > 0;
}

// The set is built on SQLite through the services (or that build reused) and copied, keys and
// all, onto the server by the code that moves a file set there, which proves the copy by row
// counts and the books check: the services statement by statement over a connection would take
// about an hour for the full size.
void copyFileSet(const Options& o, QSqlDatabase& to)
{
    Options onFile = o;
    // Without pg, openSyntheticSet builds or reuses the SQLite file of the same size.
    onFile.pg.reset();
    const QString fileConnection = QStringLiteral("bench-file");
    {
        const QSqlDatabase from = openSyntheticSet(onFile, fileConnection);
        QElapsedTimer timer;
        timer.start();
        int shown = -1;
        // An immediate transaction holds SQLite's write lock so the file cannot change during the
        // copy; it is rolled back afterwards, since the copy only reads.
        exec(from, QStringLiteral("begin immediate"));
        // The whole copy goes into one server transaction that is committed only after copySet
        // succeeds.
        mc::db::Transaction t(to);
        const auto copied = mc::login::copySet(from, to, QDate::currentDate(), [&](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            // shown holds percent / 5, so progress prints once per five-percent step: 0, 5, 10 and
            // so on.
            if (percent / 5 != shown) {
                shown = percent / 5;
                progress(QStringLiteral("copy onto the server %1%").arg(percent));
            }
        });
        exec(from, QStringLiteral("rollback"));
        if (!copied)
            throw mc::db::DbError(copied.message, QStringLiteral("0"));
        t.commit();
        // At least 1 ms, so the rate never divides by zero.
        const double seconds = std::max<qint64>(1, timer.elapsed()) / 1000.0;
        say(QStringLiteral("build on the server: %1 rows copied from the SQLite set in %2 s: %3 rows/s")
                .arg(copied.value.rows)
                .arg(seconds, 0, 'f', 0)
                .arg(copied.value.rows / seconds, 0, 'f', 0));
    }
    // Closed after the block ends, so no handle on the connection is still alive when it is
    // removed.
    mc::db::closeConnection(fileConnection);
}

QSqlDatabase openServerSet(const Options& o, const QString& connection)
{
    mc::db::ServerSettings server = *o.pg;
    const QString database = QStringLiteral("mcbench_%1_%2").arg(o.members).arg(o.journal);
    {
        const QSqlDatabase admin = mc::db::openServer(QStringLiteral("bench-admin"), server);
        // Creates the database only when pg_database has no entry of that name.
        if (scalar(admin, QStringLiteral("select count(*) from pg_database where datname = ?"), {database}).toInt() == 0)
            exec(admin, QStringLiteral("create database ") + database);
    }
    mc::db::closeConnection(QStringLiteral("bench-admin"));
    server.database = database;
    QSqlDatabase db = mc::db::openServer(connection, server);
    // Again after a copy that failed, which left nothing (it is one transaction).
    if (!holdsTables(db)) {
        progress(QStringLiteral("新建数据库 ") + database);
        copyFileSet(o, db);
    }
    return db;
}

void addGoods(const QSqlDatabase& db)
{
    // When the last goods number exists, all goods are taken as present; otherwise each missing
    // one is added, so an interrupted run fills the gaps.
    if (scalar(db, QStringLiteral("select count(*) from xssp where spno = ?"), {goodsNo(goodsCount())}).toInt() > 0)
        return;
    const mc::Session s = administrator(joinedAt());
    for (int g = 1; g <= goodsCount(); ++g) {
        if (scalar(db, QStringLiteral("select count(*) from xssp where spno = ?"), {goodsNo(g)}).toInt() > 0)
            continue;
        mc::sales::Goods goods;
        goods.spclass = QStringLiteral("001");
        goods.spno = goodsNo(g);
        goods.spname = QStringLiteral("测试商品%1").arg(g);
        // Prices and costs cycle over g % 10: g = 37 gives price 8 and cost 0.5 + 7 / 2.0 = 4.0.
        goods.xsjg = mc::Money::fromDouble(1 + g % 10);
        goods.jhdj = mc::Money::fromDouble(0.5 + g % 10 / 2.0);
        // A large stock, so that the build's and the benchmarks' checkouts never run out.
        goods.kcsl = 10000000;
        goods.zdzk = 8;
        const mc::Done saved = mc::sales::saveGoods(db, s, goods, mc::sales::GoodsSave::Close);
        if (!saved)
            refusedAt(QStringLiteral("商品 ") + goods.spno, saved.message);
    }
}

// The members registered so far (the cash customer and the timed registrations left out).
int membersBuilt(const QSqlDatabase& db)
{
    return scalar(db, QStringLiteral("select count(*) from membercurlist where memberno <> '0000' and memberno < '90000000'"))
        .toInt();
}

int vouchersBuilt(const QSqlDatabase& db)
{
    // Counts only checkouts dated up to joinedAt plus 181 days, so the timed checkouts, which are
    // dated now, are left out.
    return scalar(db, QStringLiteral("select count(*) from memberxx where zmfs = ? and bcdate < ?"),
                  {QStringLiteral("消费"), joinedAt().addDays(journalDays + 1)})
        .toInt();
}

void registerOne(const QSqlDatabase& db, int i)
{
    mc::members::RegistrationInput in;
    in.memberno = memberNo(i);
    in.truecard = cardNo(i);
    in.membername = QStringLiteral("会员%1").arg(i);
    in.sex = i % 2 ? QStringLiteral("男") : QStringLiteral("女");
    // Picked by i % 3: 1 gives 0001 and the only deposit, 2 gives 0002, 0 gives 0003.
    in.cardno = QStringList{QStringLiteral("0003"), QStringLiteral("0001"), QStringLiteral("0002")}[i % 3];
    in.deposit = i % 3 == 1 ? QStringLiteral("5000") : QString();
    in.khjkfs = QStringLiteral("现金");
    in.movetel = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
    const auto done = mc::members::registerMember(db, administrator(joinedAt()), {8, 2}, in);
    if (!done)
        refusedAt(QStringLiteral("会员注册 ") + in.memberno, done.message);
}

// Voucher `j`: stored-value and discount members in turn, one to five lines.
void sellOne(const QSqlDatabase& db, int j, int members, int journal)
{
    const int kinds = std::max(1, members / 3);
    // Even vouchers go to member 3k + 1 and odd ones to 3k + 2. For j = 7, k = 3 and member 11; j
    // % 5 = 2 gives three lines of goods (49 + 13l) % 200 + 1 = 50, 63, 76 with quantities 1, 2,
    // 1.
    const int k = j / 2 % kinds;
    const int member = j % 2 == 0 ? 3 * k + 1 : 3 * k + 2;
    mc::sales::CheckoutInput in;
    in.memberno = memberNo(std::min(member, members));
    for (int l = 0; l <= j % 5; ++l) {
        mc::sales::CheckoutLine line;
        line.spno = goodsNo((j * 7 + l * 13) % goodsCount() + 1);
        line.spnum = 1 + l % 2;
        in.lines.append(line);
    }
    // Spread evenly over the days after the members joined.
    const QDateTime at = joinedAt().addSecs(qint64(j) * journalDays * 86400 / journal);
    const auto done = mc::sales::checkout(db, in, administrator(at));
    if (!done)
        refusedAt(QStringLiteral("消费 %1").arg(j), done.message);
}

// Runs `step` for `from`..`to`: a sample each in its own transaction, the rest in batches.
// Returns rows per second of the batched part.
void build(const QSqlDatabase& db, const QString& what, int from, int to, const std::function<void(int)>& step)
{
    // An empty range, such as a set already complete, does nothing.
    if (from > to)
        return;
    QElapsedTimer timer;
    timer.start();
    // At most sampleSize calls, each committing on its own through the service.
    const int sampleEnd = std::min(to, from + sampleSize - 1);
    for (int i = from; i <= sampleEnd; ++i)
        step(i);
    const double sampleRate = (sampleEnd - from + 1) * 1000.0 / std::max<qint64>(1, timer.elapsed());
    say(QStringLiteral("build %1: %2 through the service, one transaction each: %3 rows/s")
            .arg(what).arg(sampleEnd - from + 1).arg(sampleRate, 0, 'f', 0));
    if (sampleEnd == to)
        return;
    timer.restart();
    // From 1 to 100000, the sample covers 1–300 and the batches cover 301–1300, 1301–2300 and so
    // on, with the last one ending at 100000.
    for (int start = sampleEnd + 1; start <= to; start += batchSize) {
        mc::db::Transaction t(db);
        const int end = std::min(to, start + batchSize - 1);
        for (int i = start; i <= end; ++i)
            step(i);
        t.commit();
        progress(QStringLiteral("%1 %2/%3").arg(what).arg(end).arg(to));
    }
    const double rate = (to - sampleEnd) * 1000.0 / std::max<qint64>(1, timer.elapsed());
    say(QStringLiteral("build %1: %2 through the same service, %3 per transaction: %4 rows/s")
            .arg(what).arg(to - sampleEnd).arg(batchSize).arg(rate, 0, 'f', 0));
}

}  // namespace

QString memberNo(int i)
{
    // Zero-padded to eight digits, so string comparison orders them like numbers: 42 gives
    // 00000042.
    return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
}

QString cardNo(int i)
{
    // The same number with a C prefix: 42 gives C00000042.
    return QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0'));
}

int goodsCount()
{
    return 200;
}

QString goodsNo(int g)
{
    // Four digits with a B prefix: 37 gives B0037.
    return QStringLiteral("B%1").arg(g, 4, 10, QLatin1Char('0'));
}

QDateTime joinedAt()
{
    // 200 days before today at 08:00, so the 180 days of vouchers end before today.
    return QDateTime(QDate::currentDate().addDays(-200), QTime(8, 0));
}

QSqlDatabase openSyntheticSet(const Options& o, const QString& connection)
{
    const QSqlDatabase db = o.pg ? openServerSet(o, connection) : openSqliteSet(o, connection);
    const int members = membersBuilt(db);
    const int vouchers = vouchersBuilt(db);
    // The set is reused only when both counts reach what was asked.
    if (members >= o.members && vouchers >= o.journal) {
        say(QStringLiteral("reusing the account set: %1 members, %2 vouchers").arg(members).arg(vouchers));
        return db;
    }
    addGoods(db);
    // Members continue from the next missing number.
    build(db, QStringLiteral("members"), members + 1, o.members, [&](int i) { registerOne(db, i); });
    // Vouchers are numbered from 0, so the count already built is the next index to sell.
    build(db, QStringLiteral("vouchers"), vouchers, o.journal - 1, [&](int j) { sellOne(db, j, o.members, o.journal); });
    return db;
}

}  // namespace bench
