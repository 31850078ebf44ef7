#include "install_layout.h"

#include <QDir>
#include <QFileInfo>

namespace mc {

namespace {

QString prefixFolder(const QString& programFolder, const QString& sub)
{
    const QDir bin(programFolder);
    if (bin.dirName() != QStringLiteral("bin"))
        return {};
    const QString share = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/membercard")));
    // The shared folder is what the package installs first; a bin/ folder without it is a
    // portable copy that happens to be called bin.
    if (!QFileInfo(share).isDir())
        return {};
    return QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../") + sub + QStringLiteral("/membercard"))) + u'/';
}

}  // namespace

QString installedShareFolder(const QString& programFolder)
{
    return prefixFolder(programFolder, QStringLiteral("share"));
}

QString installedLibFolder(const QString& programFolder)
{
    return prefixFolder(programFolder, QStringLiteral("lib"));
}

QString programFile(const QString& programFolder, const QString& installedFolder, const QString& name)
{
    const QString beside = QDir(programFolder).filePath(name);
    if (installedFolder.isEmpty() || QFileInfo::exists(beside))
        return beside;
    return installedFolder + name;
}

}  // namespace mc
