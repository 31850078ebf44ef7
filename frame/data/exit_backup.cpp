/*
 * Chooses a backup folder and a rotating slot file, backs up the account set into it and, for a
 * file set only, compacts the database afterwards. runExitBackup calls backupFolder, then
 * backupTarget on its result, then either dumpServerDatabase, or replaceWithSqliteBackup followed
 * by compactSqliteInPlace. Each early stop leaves its reason in result.message. Both progress
 * callbacks are optional and are checked before each use.
 */
#include "exit_backup.h"

#include "server_backup.h"
#include "sqlite_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mc {

namespace {

constexpr int slotCount = 31;

QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

}  // namespace

QString backupFolder(const ExitBackupRequest& r)
{
    // A backupPath that is set but is not an existing folder is not created; the default folder
    // under appPath is used instead.
    if (!r.backupPath.isEmpty() && QFileInfo(r.backupPath).isDir())
        return withSlash(QDir::cleanPath(r.backupPath));
    const QString folder = withSlash(r.appPath) + r.accountSet + QStringLiteral("bp/");
    QDir().mkpath(folder);
    return folder;
}

std::optional<QString> backupTarget(const QString& folder)
{
    const QDir dir(folder);
    // Slots fill in order from 0.bp to 30.bp, and rotation by age starts only once all 31 exist.
    for (int i = 0; i < slotCount; ++i) {
        const QString slot = dir.filePath(QStringLiteral("%1.bp").arg(i));
        if (!QFileInfo::exists(slot))
            return slot;
    }
    // Every slot is taken: overwrite the oldest backup that is an ordinary file not marked
    // read-only (by its permission bits, which also hold for root).
    std::optional<QFileInfo> oldest;
    // Any .bp file in the folder competes for the oldest, not only the numbered slots, and the
    // suffix comparison ignores case.
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& f : entries) {
        if (f.suffix().toUpper() != QLatin1String("BP") || !f.permission(QFile::WriteOwner) || f.isSymLink())
            continue;
        if (!oldest || f.lastModified() < oldest->lastModified())
            oldest = f;
    }
    if (!oldest)
        return std::nullopt;
    return oldest->absoluteFilePath();
}

ExitBackupResult runExitBackup(const ExitBackupRequest& r, const ExitBackupProgress& progress)
{
    auto say = [&](const QString& text) { if (progress.label) progress.label(text); };
    ExitBackupResult result;
    // A server set without pg_dump stops here, before any folder is created or any slot is chosen.
    if (r.serverSet && r.pgDump.isEmpty()) {
        result.message = db::noPgDump;
        return result;
    }

    const auto target = backupTarget(backupFolder(r));
    if (!target) {
        result.message = QStringLiteral("备份文件夹中31个备份文件都不能覆盖，本次未备份");
        return result;
    }
    result.target = *target;
    say(QStringLiteral("正在备份文件到") + *target);

    // For a server set the gauge only shows 0 and then, on success, 100.
    if (r.serverSet) {
        if (progress.percent)
            progress.percent(0);
        const QString error = db::dumpServerDatabase(r.server, *target, r.pgDump);
        result.backedUp = error.isEmpty();
        if (!result.backedUp)
            result.message = QStringLiteral("备份失败: ") + error;
        else if (progress.percent)
            progress.percent(100);
        return result;
    }

    // A failed copy never destroys the old backup in the slot.
    QString error = db::replaceWithSqliteBackup(r.dbFile, *target, progress.percent);
    if (!error.isEmpty()) {
        result.message = QStringLiteral("备份失败: ") + error;
        return result;  // no compaction without a good backup
    }
    result.backedUp = true;

    say(QStringLiteral("正在压缩数据库,请稍候...."));
    // A failed compaction leaves backedUp true, and the message then speaks only of the
    // compaction.
    error = db::compactSqliteInPlace(r.dbFile);
    result.compacted = error.isEmpty();
    if (!result.compacted)
        result.message = QStringLiteral("压缩数据库失败: ") + error;
    return result;
}

}  // namespace mc
