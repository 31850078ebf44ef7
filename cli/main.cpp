// membercard-cli: the counter operations as commands, JSON in and out. Every command calls the
// same service as its window; see the project README for the commands and their keys.

#include "batch.h"
#include "command.h"
#include "database.h"
#include "demo_data.h"
#include "invocation.h"
#include "reply.h"
#include "session_start.h"

#include <QCoreApplication>
#include <QSqlDatabase>

#include <cstdio>

namespace {

using namespace mc::cli;

// A batch has printed its own lines when batchDone comes back true.
Reply run(const QStringList& arguments, bool& csv, bool& batchDone)
{
    // The steps run in a fixed order: parse the arguments, handle batch, find the command, read
    // the input, let select pick the actual command, check the keys, start the session, then run.
    // Every refusal before the session is a usageError.
    const mc::Result<Invocation> inv = parseInvocation(arguments);
    // csv is set only from a successful parse, so a refused command line is always rendered as
    // JSON.
    csv = inv.ok && inv.value.csv;
    if (!inv)
        return usageError(inv.message);
    // A batch writes and flushes each line as soon as it is produced; a returned Reply means the
    // batch stopped, and that Reply is printed like a single command's reply.
    if (inv.value.command == batchCommand) {
        if (std::optional<Reply> stopped = runBatch(inv.value, [](const QByteArray& line) {
                std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                std::fflush(stdout);
            }))
            return *stopped;
        batchDone = true;
        return {};
    }
    const Command* command = findCommand(inv.value.command);
    if (!command)
        return usageError(QStringLiteral("未知的命令 %1；可用的命令：%2")
                              .arg(inv.value.command, commandNames().join(QStringLiteral("、"))));
    const mc::Result<QJsonObject> input = readInput(inv.value.input);
    if (!input)
        return usageError(input.message);
    // Commands such as query and statistics choose their real command from the input, so
    // checkInput must run afterwards, against the chosen command's keys.
    if (command->select) {
        const mc::Result<const Command*> chosen = command->select(input.value);
        if (!chosen)
            return usageError(chosen.message);
        command = chosen.value;
    }
    if (const QString problem = checkInput(*command, input.value); !problem.isEmpty())
        return usageError(problem);
    // Database errors from starting the session or from running the command become databaseFailed;
    // other exceptions are not caught here.
    try {
        mc::Session session;
        if (std::optional<Reply> stopped = startSession(inv.value, *command, session))
            return *stopped;
        return fromOutput(command->run(Input(input.value), session, QSqlDatabase::database(mc::db::accountConnection)));
    } catch (const mc::db::DbError& e) {
        return databaseFailed(e.message());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("membercard-cli"));
    // The demo filler is installed before any command runs.
    mc::demo::installDemoFiller();
    bool csv = false;
    bool batchDone = false;
    const Reply reply = run(QCoreApplication::arguments().mid(1), csv, batchDone);
    // The batch has already printed everything, so nothing more is written.
    if (batchDone)
        return ExitDone;
    // When renderCsv yields nothing for this reply, the normal rendering is printed instead, so
    // --format csv never produces empty output.
    const QByteArray grid = csv ? renderCsv(reply) : QByteArray();
    const QByteArray out = grid.isEmpty() ? render(reply) : grid;
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    // The process exit code is the one carried by the reply.
    return reply.exit;
}
