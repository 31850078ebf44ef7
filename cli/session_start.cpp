/*
 * Runs the steps before a command: choose and prepare the data folder, find the account set in the
 * catalogue, connect, log in, apply --now, check the command's permission, and open a shift if
 * none is open. logIn sets the global `appPath` and opens the account connection, and
 * checkPermission and openShift both read that connection, so logIn must come first. Each step
 * either returns a reply that stops the run or returns nothing so the next step can go on.
 */
#include "session_start.h"

#include "account_sets.h"
#include "counters.h"
#include "data_files.h"
#include "database.h"
#include "globals.h"
#include "main_menu.h"
#include "permissions.h"
#include "server_sets.h"
#include "template_catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace mc::cli {

namespace {

// The folder given, or the program's own rule; always ending in "/".
QString dataFolder(const QString& given)
{
    // With no folder given, chooseAppPath picks one from the executable's folder. A given folder
    // is made absolute, cleaned and ends in "/", so "data/../x" becomes "<working dir>/x/".
    if (given.isEmpty())
        return chooseAppPath(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(QDir(given).absolutePath()) + u'/';
}

// Prepares the data folder as the program's first start does. Progress goes to standard error:
// standard output carries the one JSON object.
void prepareDataFolder()
{
    QTextStream err(stderr);
    // Each listed file was created. Progress goes to standard error so that standard output holds
    // only the reply.
    for (const QString& file : populateDataFolder(appPath))
        err << "已创建: " << file << Qt::endl;
    QStringList unwritten;
    // installTemplates returns the files it wrote and fills `unwritten`. Unwritten files are
    // reported but do not stop the login.
    for (const QString& file : reports::installTemplates(appPath, &unwritten))
        err << "已创建: " << file << Qt::endl;
    for (const QString& file : unwritten)
        err << "无法写入: " << file << Qt::endl;
}

std::optional<login::AccountSet> findSet(const QSqlDatabase& catalogue, const QString& name)
{
    // An empty name selects the demonstration set. A set matches by `ztmc` or by `memo`, and the
    // first match in listing order wins.
    const QString wanted = name.isEmpty() ? demoSetName : name;
    for (const login::AccountSet& set : login::listAccountSets(catalogue))
        if (set.ztmc == wanted || set.memo == wanted)
            return set;
    return std::nullopt;
}

bool mayUse(const QSqlDatabase& accountDb, const QString& staffClass, const QString& menuItem)
{
    return applyPermissions(mainMenu(), staffClass, loadPermissions(accountDb, staffClass)).value(menuItem);
}

}  // namespace

std::optional<Reply> logIn(const Invocation& inv, Session& session)
{
    // `appPath` is global; everything that locates files later reads it, so it is set before
    // anything else.
    appPath = dataFolder(inv.data);
    QDir().mkpath(appPath);
    prepareDataFolder();
    const QSqlDatabase catalogue = db::openSqlite(db::catalogueConnection, catalogueFile(appPath));

    std::optional<login::AccountSet> set = findSet(catalogue, inv.set);
    if (!set)
        return usageError(QStringLiteral("没有名为 %1 的帐套").arg(inv.set));
    // Failing to move the old server password is only reported; the login goes on.
    if (const Done moved = login::moveOldServerPassword(catalogue, *set); !moved.ok)
        QTextStream(stderr) << moved.message << Qt::endl;
    // A connection failure is a database failure, exit 3, not a refusal.
    if (const auto connected = login::connectdb(*set); !connected.ok)
        return databaseFailed(connected.message);
    const QSqlDatabase accountDb = QSqlDatabase::database(db::accountConnection);
    // The login turns a failing database into a refusal; reading the staff table first shows a
    // broken account set for what it is.
    login::staffCodeWidth(accountDb);

    // The login is stamped with the real clock. --now is applied only after the login succeeds.
    const auto loggedIn = login::login(catalogue, accountDb, set->ztmc, inv.operatorCode, inv.password,
                                       QDateTime::currentDateTime());
    if (!loggedIn.ok)
        return refused(loggedIn.message);
    session = Session::current();
    if (inv.now) {
        // Only the administrator class may set the time. Other staff are refused after a valid
        // login, with exit 1.
        if (session.operatorClass != administratorClass)
            return refused(QStringLiteral("只有管理员可以指定操作时间"));
        session.now = *inv.now;
    }
    return std::nullopt;
}

std::optional<Reply> checkPermission(const Command& command, const Session& session)
{
    if (!mayUse(QSqlDatabase::database(db::accountConnection), session.operatorClass, command.menuItem))
        return refused(QStringLiteral("没有使用该功能的权限"));
    return std::nullopt;
}

void openShift(const Session& session)
{
    // Uses `session.now`, so a shift opened under --now carries that time.
    db::openShiftIfNone(QSqlDatabase::database(db::accountConnection), session.operatorCode, session.operatorName,
                        session.now);
}

// If the login or the permission check stops the run, it returns before openShift, so a refused
// command opens no shift.
std::optional<Reply> startSession(const Invocation& inv, const Command& command, Session& session)
{
    if (std::optional<Reply> stopped = logIn(inv, session))
        return stopped;
    if (std::optional<Reply> stopped = checkPermission(command, session))
        return stopped;
    openShift(session);
    return std::nullopt;
}

}  // namespace mc::cli
