/*
 * Drives the program from outside. prepareShop runs three one-off commands in sequence through
 * runOnce. runWorkstations starts several batch processes and feeds each one JSON command line at
 * a time, waiting for its answer before choosing the next. nextOperation picks each command from a
 * per-till random generator and from the Shop all tills share, and the answer handlers grow that
 * Shop with registered cards and voucher numbers, so later commands of any till can reach rows
 * another till made. All handlers run on the thread of one local event loop, which ends when every
 * till has finished or failed to start, or when a timeout fires.
 */
#include "workstations.h"

#include "data_files.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <random>
#include <tuple>
#include <algorithm>

namespace mc::bench {

namespace {

// Passed to every invocation, one-off or batch, right after the data folder.
const QStringList administrator = {QStringLiteral("--operator"), QStringLiteral("735146"), QStringLiteral("--password"),
                                   QStringLiteral("1")};

// One command as its own process; the reply, or the reason it failed.
QString runOnce(const QString& program, const QString& data, const QString& command, const QJsonObject& input)
{
    QProcess p;
    // The input object travels as one compact JSON argument after the command name.
    p.start(program, QStringList{QStringLiteral("--data"), data} + administrator +
                         QStringList{command, QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact))});
    // Waits up to 300000 ms, which is five minutes.
    if (!p.waitForFinished(300000))
        return command + QStringLiteral(": 没有结束");
    // Only a normal exit with code 0 yields the empty text; otherwise the command name is followed
    // by everything the process printed.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return command + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return {};
}

// What the tills share: the members registered so far and the vouchers saved, so that every
// till checks out to, tops up and voids the same rows as the others.
struct Shop {
    // Starts with the three demonstration stored-value cards; registered and vouchers start empty
    // and are filled only from successful answers, so early picks fall back to the demonstration
    // cards and voids wait until some checkout has succeeded.
    QStringList storedValueCards = {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")};
    QStringList registered;
    QStringList vouchers;
};

// Mostly services, which keep no stock; now and then water or tea, whose stock the tills share.
QJsonArray someLines(std::mt19937& random)
{
    // Ten entries drawn uniformly, so an entry listed several times is drawn that much more often;
    // each checkout gets one or two lines, each of quantity one or two.
    static const char* const goods[] = {"002001", "002002", "002001", "002002", "002001",
                                        "002002", "002001", "002002", "001002", "001001"};
    QJsonArray lines;
    const int count = 1 + int(random() % 2);
    for (int i = 0; i < count; ++i)
        lines.append(QJsonObject{{QStringLiteral("spno"), QLatin1String(goods[random() % 10])},
                                 {QStringLiteral("spnum"), 1 + int(random() % 2)}});
    return lines;
}

template <typename T>
const T& pick(const QList<T>& list, std::mt19937& random)
{
    // Precondition: list is not empty, since the draw is taken modulo its size.
    return list[qsizetype(random() % quint32(list.size()))];
}

// Mostly the shared demonstration members, so that the tills meet on the same rows.
QString storedValueCard(const Shop& shop, std::mt19937& random)
{
    // Once anything is registered, seven draws in ten go to the demonstration cards; while
    // registered is empty the short-circuit skips the extra draw, so the generator advances one
    // step less.
    return shop.registered.isEmpty() || random() % 10 < 7 ? pick(shop.storedValueCards, random)
                                                           : pick(shop.registered, random);
}

// Maps one roll of 0 to 99 onto a command: 0–9 register, 10–29 stored-value checkout, 30–39
// discount-card checkout, 40–44 cash checkout, 45–62 top-up, 63–69 exchange, 70–74 count-card
// checkout, 75–89 void while any voucher exists, and the rest, or a void roll before any voucher,
// a lookup.
std::pair<QString, QJsonObject> nextOperation(Shop& shop, int till, int n, std::mt19937& random)
{
    const int roll = int(random() % 100);
    const auto card = [](const QString& c) { return QJsonObject{{QStringLiteral("card"), c}}; };
    if (roll < 10) {
        // Unique per till and operation: till 2 on its operation 37 gives 92000037, and its
        // truecard becomes 82000037.
        const QString number = QStringLiteral("9%1%2").arg(till).arg(n, 6, 10, QLatin1Char('0'));
        return {QStringLiteral("register"),
                {{QStringLiteral("memberno"), number},
                 {QStringLiteral("truecard"), QStringLiteral("8") + number.mid(1)},
                 {QStringLiteral("membername"), QStringLiteral("顾客%1").arg(number)},
                 {QStringLiteral("cardno"), QStringLiteral("0001")},
                 {QStringLiteral("khjkfs"), QStringLiteral("现金")},
                 {QStringLiteral("deposit"), 100}}};
    }
    if (roll < 30) {
        QJsonObject in = card(storedValueCard(shop, random));
        in.insert(QStringLiteral("lines"), someLines(random));
        return {QStringLiteral("checkout"), in};
    }
    if (roll < 40) {
        static const char* const discountCards[] = {"200001", "200002", "200003"};
        QJsonObject in = card(QLatin1String(discountCards[random() % 3]));
        in.insert(QStringLiteral("lines"), someLines(random));
        in.insert(QStringLiteral("jkfs"), random() % 2 ? QStringLiteral("现金") : QStringLiteral("银行卡"));
        in.insert(QStringLiteral("usecredit"), bool(random() % 2));
        return {QStringLiteral("checkout"), in};
    }
    if (roll < 45)
        return {QStringLiteral("checkout"),
                {{QStringLiteral("cash"), true}, {QStringLiteral("lines"), someLines(random)}}};
    if (roll < 63) {
        QJsonObject in = card(storedValueCard(shop, random));
        in.insert(QStringLiteral("money"), 50);
        return {QStringLiteral("topup"), in};
    }
    if (roll < 70) {
        static const char* const cards[] = {"100001", "100002", "100003", "200001", "200002", "200003"};
        QJsonObject in = card(QLatin1String(cards[random() % 6]));
        in.insert(QStringLiteral("mode"), QStringLiteral("rebate"));
        return {QStringLiteral("exchange"), in};
    }
    if (roll < 75) {
        QJsonObject in = card(random() % 2 ? QStringLiteral("300001") : QStringLiteral("300002"));
        in.insert(QStringLiteral("xmno"), QStringLiteral("002001"));
        return {QStringLiteral("count-checkout"), in};
    }
    if (roll < 90 && !shop.vouchers.isEmpty()) {
        // One of the latest few, which another till may be voiding at the same moment.
        const qsizetype recent = std::min<qsizetype>(shop.vouchers.size(), 4);
        // With ten vouchers, recent is 4 and the index falls in 6 to 9, the newest four.
        return {QStringLiteral("void"),
                {{QStringLiteral("xfdh"), shop.vouchers[shop.vouchers.size() - 1 - qsizetype(random() % quint32(recent))]}}};
    }
    return {QStringLiteral("lookup"), card(storedValueCard(shop, random))};
}

// One batch process with one command in flight: command and input hold what was last sent so the
// next answer line can be paired with it, sent counts commands issued, errors gathers standard
// error for the failure report, and finished marks a till that needs no kill at the end.
struct Till {
    int index = 0;
    std::unique_ptr<QProcess> process;
    std::mt19937 random;
    int sent = 0;
    QString command;
    QJsonObject input;
    QByteArray errors;
    bool finished = false;
};

void send(Till& till, Shop& shop)
{
    // The count before the increment numbers the operation, so a till's first command is operation
    // 0.
    std::tie(till.command, till.input) = nextOperation(shop, till.index, till.sent, till.random);
    ++till.sent;
    // One compact JSON object per line; the batch process answers each with a line holding exit
    // and reply.
    till.process->write(
        QJsonDocument(QJsonObject{{QStringLiteral("command"), till.command}, {QStringLiteral("input"), till.input}})
            .toJson(QJsonDocument::Compact) +
        '\n');
}

}  // namespace

// Stops at the first failing command and returns its message; the last runOnce's result is
// returned as it stands, so an empty text means all of them succeeded.
QString prepareShop(const QString& program, const QString& data, const std::optional<db::ServerSettings>& server)
{
    if (QString failed = runOnce(program, data, QStringLiteral("check-books"), {}); !failed.isEmpty())
        return failed;
    if (server) {
        const QJsonObject target{{QStringLiteral("ztmc"), demoSetName},
                                 {QStringLiteral("server"), server->host},
                                 {QStringLiteral("port"), server->port},
                                 {QStringLiteral("database"), server->database},
                                 {QStringLiteral("username"), server->user},
                                 {QStringLiteral("password"), server->password}};
        // Only with a server: its settings go to migrate-set under the demonstration set's name.
        if (QString failed = runOnce(program, data, QStringLiteral("migrate-set"), target); !failed.isEmpty())
            return failed;
    }
    QJsonArray grades;
    for (const char* cardno : {"0001", "0002"})
        grades.append(QJsonObject{{QStringLiteral("cardno"), QLatin1String(cardno)},
                                  {QStringLiteral("minjf"), 0},
                                  {QStringLiteral("maxjf"), 1000000},
                                  {QStringLiteral("perflje"), 0.1}});
    // Runs after any migration; its result is the function's result.
    return runOnce(program, data, QStringLiteral("points-settings"),
                   {{QStringLiteral("jfzt"), true}, {QStringLiteral("mxfje"), 10}, {QStringLiteral("grades"), grades}});
}

RunOutcome runWorkstations(const QString& program, const QString& data, int processes, int operations, quint32 seed)
{
    RunOutcome run;
    Shop shop;
    // Sized once and never resized, so the Till pointers the handlers capture stay valid for the
    // whole run.
    std::vector<Till> tills(static_cast<size_t>(processes));
    QEventLoop loop;
    // Tills not yet done; the finished and failed-to-start handlers count it down and quit the
    // loop at zero.
    int running = processes;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < processes; ++i) {
        Till* till = &tills[size_t(i)];
        till->index = i + 1;
        // With seed 11, till 1 seeds 1100 and till 4 seeds 1103; each till's own draws repeat for
        // a seed, though which shared rows they reach depends on how answers interleave.
        till->random.seed(seed * 100 + quint32(i));
        till->process = std::make_unique<QProcess>();
        QProcess* p = till->process.get();
        QObject::connect(p, &QProcess::readyReadStandardError, p, [till] { till->errors += till->process->readAllStandardError(); });
        QObject::connect(p, &QProcess::readyReadStandardOutput, p, [&, till, p] {
            // Handles every complete line buffered; a partial line waits for the next signal.
            while (p->canReadLine()) {
                const QByteArray line = p->readLine();
                const QJsonObject answer = QJsonDocument::fromJson(line).object();
                // A line without exit is not an answer: it goes to failures and does not advance
                // the till, so nothing further is sent for it.
                if (!answer.contains(QStringLiteral("exit"))) {
                    run.failures << QStringLiteral("工作站 %1 输出了: %2").arg(till->index).arg(QString::fromUtf8(line));
                    continue;
                }
                Outcome o{till->index, till->command, till->input, answer.value(QStringLiteral("exit")).toInt(),
                          answer.value(QStringLiteral("reply")).toObject()};
                // Only successful replies feed Shop, so voids and member picks use only numbers a
                // reply named.
                if (o.exit == 0 && o.command == QLatin1String("checkout"))
                    shop.vouchers << o.reply.value(QStringLiteral("xfdh")).toString();
                if (o.exit == 0 && o.command == QLatin1String("register"))
                    shop.registered << o.reply.value(QStringLiteral("truecard")).toString();
                run.outcomes << o;
                // Once operations commands have been sent, closing the write channel ends the
                // batch process's input instead of sending more.
                if (till->sent < operations)
                    send(*till, shop);
                else
                    p->closeWriteChannel();
            }
        });
        QObject::connect(p, &QProcess::finished, p, [&, till, p](int code, QProcess::ExitStatus status) {
            // A nonzero code or a crash is recorded with any output left unread and all standard
            // error gathered.
            if (status != QProcess::NormalExit || code != 0)
                run.failures << QStringLiteral("工作站 %1 退出 %2: %3%4")
                                    .arg(till->index)
                                    .arg(code)
                                    .arg(QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(till->errors));
            till->finished = true;
            if (--running == 0)
                loop.quit();
        });
        // A program that does not start never finishes either.
        QObject::connect(p, &QProcess::errorOccurred, p, [&, till](QProcess::ProcessError error) {
            // Other errors are left to the finished handler; only a failed start ends a till here.
            if (error != QProcess::FailedToStart)
                return;
            run.failures << QStringLiteral("工作站 %1 无法启动 %2").arg(till->index).arg(program);
            till->finished = true;
            if (--running == 0)
                loop.quit();
        });
        p->start(program, QStringList{QStringLiteral("--data"), data} + administrator +
                              QStringList{QStringLiteral("batch"), QStringLiteral("-")});
        // Each till starts with one command in flight; the output handler sends the rest.
        send(*till, shop);
    }
    // A till that hangs must not hang the caller.
    QTimer::singleShot(15 * 60 * 1000, &loop, [&] {
        // Fires 900000 ms, fifteen minutes, after the last till is started, whatever the tills are
        // doing.
        run.failures << QStringLiteral("工作站没有在限定时间内结束");
        loop.quit();
    });
    // With zero processes only the timer could quit the loop, so it is not entered.
    if (running > 0)
        loop.exec();
    // Counted from before the first process started, so start-up time is included.
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    for (Till& till : tills)
        if (!till.finished) {
            // Tills still running after a timeout are killed and waited for before their QProcess
            // objects are destroyed with tills.
            till.process->kill();
            till.process->waitForFinished();
        }
    return run;
}

}  // namespace mc::bench
