/*
 * Finds a pg_dump program and runs it to write a server database into a backup file.
 * dumpServerDatabase reserves a temporary name beside the target and runs pg_dump into it, waiting
 * until it ends. Only after a clean exit does it remove the old target and rename the temporary
 * file in its place.
 */
#include "server_backup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace mc::db {

QString findPgDump()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!onPath.isEmpty())
        return onPath;
    // Debian keeps the programs of each server version under its own folder.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Folder names are compared as numbers, so 10 sorts after 9; the loop then tries them from the
    // highest down.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString program = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(*v);
        if (QFile::exists(program))
            return program;
    }
    return {};
}

QString dumpServerDatabase(const ServerSettings& s, const QString& target, const QString& pgDump)
{
    if (pgDump.isEmpty() || !QFile::exists(pgDump))
        return noPgDump;
    // Written beside the target and renamed over it: a failed dump leaves the old backup.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX"));
    if (!part.open())
        return QStringLiteral("无法写入 %1: %2").arg(target, part.errorString());
    // Closed so that pg_dump can write the file by name; the QTemporaryFile still deletes it on
    // any early return below.
    part.close();

    // --no-password makes pg_dump fail, instead of prompting, when it finds no password.
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + part.fileName(), QStringLiteral("--host=") + s.host,
                     QStringLiteral("--port=") + QString::number(s.port)};
    if (!s.user.isEmpty())
        args << QStringLiteral("--username=") + s.user;
    args << QStringLiteral("--dbname=") + s.database;
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PGPASSWORD is set only in the child's environment; without it, libpq falls back to the
    // password file.
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), s.password);
    dump.setProcessEnvironment(env);
    dump.start(pgDump, args);
    if (!dump.waitForStarted())
        return QStringLiteral("无法运行 %1: %2").arg(pgDump, dump.errorString());
    // A large set takes a while; the window shows that it is working.
    dump.waitForFinished(-1);
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        return QStringLiteral("pg_dump 失败: ") + QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    // The old backup is removed only now that pg_dump has succeeded; setAutoRemove(false)
    // afterwards keeps the renamed file from being deleted with the temporary object.
    QFile::remove(target);
    if (!QFile::rename(part.fileName(), target))
        return QStringLiteral("无法写入 %1").arg(target);
    part.setAutoRemove(false);
    return {};
}

}  // namespace mc::db
