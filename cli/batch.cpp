/*
 * Runs the batch command: picks stdin or an @FILE as input, logs in and opens a shift once, then
 * reads the input line by line and hands each non-blank line's answer to the caller's writer as
 * one compact JSON line. runLine checks one line's command name and input, checks permission
 * against the shared login, and runs the command on a copy of that session stamped with the
 * current time unless the invocation fixed it. A failure before the loop ends the batch with that
 * reply; inside the loop every failure becomes the line's own reply and reading goes on.
 */
#include "batch.h"

#include "database.h"
#include "session_start.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace mc::cli {

namespace {

Reply runLine(const QJsonObject& line, const Session& loggedIn, bool fixedNow)
{
    const QJsonValue name = line.value(QStringLiteral("command"));
    const QJsonValue given = line.value(QStringLiteral("input"));
    if (!name.isString())
        return usageError(QStringLiteral("每一行应有命令名 command"));
    if (!given.isUndefined() && !given.isObject())
        return usageError(QStringLiteral("input 应为一个 JSON 对象"));
    const Command* command = findCommand(name.toString());
    // Naming batch inside a batch is refused like an unknown command, so batches never nest.
    if (!command || command->name == batchCommand)
        return usageError(QStringLiteral("未知的命令 %1").arg(name.toString()));
    const QJsonObject input = given.toObject();
    if (const QString problem = checkInput(*command, input); !problem.isEmpty())
        return usageError(problem);
    try {
        if (std::optional<Reply> stopped = checkPermission(*command, loggedIn))
            return *stopped;
        // Each line runs on a copy, so stamping its own time never changes the session shared by
        // later lines.
        Session session = loggedIn;
        // A till open all day takes each operation's own time.
        if (!fixedNow)
            session.now = QDateTime::currentDateTime();
        return fromOutput(command->run(Input(input), session, QSqlDatabase::database(db::accountConnection)));
    } catch (const db::DbError& e) {
        return databaseFailed(e.message());
    }
}

}  // namespace

std::optional<Reply> runBatch(const Invocation& inv, const std::function<void(const QByteArray&)>& write)
{
    // Plain stdio reads a line as soon as it arrives, so a program can drive the batch one
    // command at a time and read each answer before it sends the next.
    std::FILE* in = stdin;
    if (inv.input.startsWith(u'@')) {
        in = std::fopen(QFile::encodeName(inv.input.mid(1)).constData(), "r");
        if (!in)
            return usageError(QStringLiteral("无法读取输入文件 %1").arg(inv.input.mid(1)));
    } else if (!inv.input.isEmpty() && inv.input != QLatin1String("-")) {
        return usageError(QStringLiteral("batch 的输入应为 - 或 @FILE"));
    }
    // Holds null for stdin, so only a file opened above is closed, on every return.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in == stdin ? nullptr : in, std::fclose);
    Session session;
    try {
        if (std::optional<Reply> stopped = logIn(inv, session))
            return stopped;
        openShift(session);
    } catch (const db::DbError& e) {
        return databaseFailed(e.message());
    }
    char* buffer = nullptr;
    size_t capacity = 0;
    // getline grows the buffer as needed and returns −1 at end of input; n counts the newline,
    // which trimmed() drops with other surrounding space.
    for (ssize_t n; (n = getline(&buffer, &capacity, in)) >= 0;) {
        const QByteArray text = QByteArray(buffer, n).trimmed();
        if (text.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        const Reply reply = error.error != QJsonParseError::NoError || !doc.isObject()
                                ? usageError(QStringLiteral("这一行不是一个 JSON 对象"))
                                : runLine(doc.object(), session, inv.now.has_value());
        QJsonObject out{{QStringLiteral("exit"), reply.exit}, {QStringLiteral("reply"), reply.json}};
        // The id is echoed only from a line that parsed as an object; an unreadable line is
        // answered without one.
        if (doc.isObject() && doc.object().contains(QStringLiteral("id")))
            out.insert(QStringLiteral("id"), doc.object().value(QStringLiteral("id")));
        write(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    }
    std::free(buffer);
    return std::nullopt;
}

}  // namespace mc::cli
