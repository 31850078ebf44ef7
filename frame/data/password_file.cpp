#include "password_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mc::db {

namespace {

// The file separates fields with ':' and escapes ':' and '\' with a backslash.
QString field(const QString& value)
{
    QString out = value;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u':', QStringLiteral("\\:"));
    return out;
}

}  // namespace

QString passwordFilePath()
{
    const QString given = qEnvironmentVariable("PGPASSFILE");
    return given.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass")) : given;
}

QString storeServerPassword(const ServerSettings& s)
{
    const QString path = passwordFilePath();
    const QString prefix = QStringList{field(s.host), QString::number(s.port), field(s.database), field(s.user)}
                               .join(u':') + u':';
    QStringList lines;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return QStringLiteral("无法读取口令文件 %1: %2").arg(path, old.errorString());
        for (const QString& line : QString::fromUtf8(old.readAll()).split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(prefix))
                lines << line;
    }
    lines << prefix + field(s.password);

    // A temporary file is created owner-only, so the password is never readable by others, not
    // even for a moment; it then replaces the old file in one step. libpq ignores a password file
    // that others can read.
    QTemporaryFile out(path + QStringLiteral(".XXXXXX"));
    const QByteArray text = (lines.join(u'\n') + u'\n').toUtf8();
    if (!out.open() || out.write(text) != text.size() || !out.flush())
        return QStringLiteral("无法写入口令文件 %1: %2").arg(path, out.errorString());
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return QStringLiteral("无法写入口令文件 %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    out.setAutoRemove(false);
    return {};
}

}  // namespace mc::db
