/*
 * Reads the catalogue table sjklj into AccountSet values, opens the account-set connection on a
 * chosen entry, checks a typed staff code and password against gsyg, and adds new file sets by
 * copying the template database. connectdb runs first; login then reads staff rows through the
 * account-set connection it is handed. On success login writes the operator's global values and,
 * when given a set name, marks that catalogue row as the last one loaded. Database errors are
 * caught as db::DbError and come back as Result or Done failures carrying the error's text; other
 * exceptions pass through.
 */
#include "account_sets.h"

#include "data_files.h"
#include "database.h"
#include "globals.h"
#include "member_display_fields.h"
#include "password_hash.h"
#include "schema_upgrade.h"
#include "server_sets.h"
#include "sqlite_file.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSqlRecord>

namespace mc::login {

namespace {

// The one code normaliseStaffCode returns untouched, whatever the staff-code width.
const QString adminCode = QStringLiteral("735146");

// A name becomes a folder and a file name under the data folder.
bool isSafeFileName(const QString& name)
{
    // Refuses the two names that would point at the data folder itself or its parent, and any name
    // whose trimmed form differs, such as " shop".
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.trimmed() != name)
        return false;
    // Control characters and the listed characters are refused; a name such as a/b would otherwise
    // put the set's folder one level deeper.
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    return true;
}

}  // namespace

QList<AccountSet> listAccountSets(const QSqlDatabase& catalogue)
{
    QList<AccountSet> sets;
    // The column order here fixes the positional reads below: a field added to AccountSet must go
    // into both the select list and the initialiser at the same position.
    QSqlQuery q = db::exec(catalogue, QStringLiteral("select ztmc, memo, sjk, server, username, userpwd, dlfs, "
                                                     "lastload, lastyg, lastloadtime, loadip from sjklj order by ztmc"));
    while (q.next())
        sets.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toInt(), q.value(7).toBool(),
                     q.value(8).toString(), db::toDateTime(q.value(9)), q.value(10).toString()});
    return sets;
}

Result<QList<AccountSet>> readAccountSets(const QSqlDatabase& catalogue)
{
    try {
        // Only DbError is caught, so any other exception from listAccountSets still reaches the
        // caller.
        return Result<QList<AccountSet>>::success(listAccountSets(catalogue));
    } catch (const db::DbError& e) {
        return Result<QList<AccountSet>>::failure(e.message());
    }
}

int preselectedIndex(const QList<AccountSet>& sets)
{
    // Starting at 0 makes a catalogue with no lastload row preselect the first entry; with several
    // flagged rows the last in name order wins, e.g. flags at 1 and 3 give 3. An empty list also
    // gives 0, so callers check for entries first.
    int index = 0;
    for (int i = 0; i < sets.size(); ++i)
        if (sets[i].lastload)
            index = i;
    return index;
}

bool isDemoSet(const AccountSet& set)
{
    // An exact text match: a set whose description was edited is no longer treated as the demo
    // set.
    return set.memo == demoSetDescription;
}

Done connectdb(const AccountSet& set)
{
    try {
        // sjk 1 opens a server with the settings serverOf parses from the row; any other value is
        // taken as a file set under appPath.
        if (set.sjk == 1) {
            db::openServer(db::accountConnection, serverOf(set));
            // The set's name labels its backups and the about box; no file belongs to it.
            accountSet = set.ztmc;
            dbFile.clear();
        } else {
            const QString file = accountSetFile(appPath, set.ztmc);
            db::openSqlite(db::accountConnection, file);
            // accountSet and dbFile change only after the open succeeded, so a failed open leaves
            // them as they were.
            accountSet = set.ztmc;
            dbFile = file;
        }
    } catch (const db::DbError& e) {
        // The set picked before must not stay connected: the login would go on in a set other
        // than the one the list shows.
        db::closeConnection(db::accountConnection);
        return Done::failure(e.message());
    }
    // Each upgrade step has its own try, so a failure in the first still lets the second run.
    try {
        // Sets made by an older version get the columns newer operations write.
        db::addMissingColumns(QSqlDatabase::database(db::accountConnection, false));
    } catch (const db::DbError&) {
        // A read-only set still opens; an operation that needs a missing column then says so.
    }
    try {
        // Sets made before the built-in member columns had display rows get them now.
        db::addBuiltInMemberFields(QSqlDatabase::database(db::accountConnection, false));
    } catch (const db::DbError&) {
        // A set that cannot take them (read-only, say) still opens; its grids show the columns it has.
    }
    return Done::success();
}

QString normaliseStaffCode(const QString& typed, int width)
{
    // Checked before padding: with width 8 the code would otherwise become 00735146 and match no
    // staff row.
    if (typed == adminCode)
        return typed;
    // Only shorter codes are padded; e.g. width 4 turns "12" into "0012" and leaves "12345" as
    // typed.
    return typed.size() < width ? typed.rightJustified(width, u'0') : typed;
}

int staffCodeWidth(const QSqlDatabase& accountDb)
{
    const QVariant v = db::scalar(accountDb, QStringLiteral("select ygws from sysset"));
    // A null (no sysset row or an empty column) gives 8; a non-numeric value gives 0, and with
    // width 0 every typed code stays unpadded.
    return v.isNull() ? 8 : v.toInt();
}

std::optional<QString> staffName(const QSqlDatabase& accountDb, const QString& code)
{
    // No row gives nullopt; a database error is thrown as DbError.
    QSqlQuery q = db::exec(accountDb, QStringLiteral("select ygname from gsyg where ygid = ?"), {code});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

Result<Session> login(const QSqlDatabase& catalogue, const QSqlDatabase& accountDb, const QString& setName,
                      const QString& typedCode, const QString& typedPassword, const QDateTime& now)
{
    using Refused = Result<Session>;
    // Refused before any database access, with focus on the staff-code field.
    if (typedCode.isEmpty())
        return Refused::failure(QStringLiteral("请先录入登录员工编码"), staffCodeField);
    Session session;
    try {
        // The width is read inside the try, so a failing sysset read is refused like any other
        // database error.
        session.operatorCode = normaliseStaffCode(typedCode, staffCodeWidth(accountDb));
        QSqlQuery q = db::exec(accountDb, QStringLiteral("select ygname, yglb, pwd from gsyg where ygid = ?"),
                               {session.operatorCode});
        if (!q.next())
            return Refused::failure(QStringLiteral("登录员工编码错误,找不到该编号"), staffCodeField);
        // Unknown code and wrong password get separate messages and focus separate fields.
        if (!verifyPassword(typedPassword, q.value(2).toString()))
            return Refused::failure(QStringLiteral("登录口令错误"), passwordField);
        if (!setName.isEmpty()) {
            db::Transaction t(catalogue);
            // Clearing every row and then setting the named one keeps at most one lastload row;
            // both run in one transaction, so a failure between them cannot leave the flags half
            // changed.
            db::exec(catalogue, QStringLiteral("update sjklj set lastload = false"));
            db::exec(catalogue,
                     QStringLiteral("update sjklj set lastload = true, lastyg = ?, lastloadtime = ?, loadip = ? "
                                    "where ztmc = ?"),
                     {session.operatorCode, now, localIpAddress(), setName});
            t.commit();
        }
        // q is still on the staff row read above, untouched by the catalogue statements.
        session.operatorName = q.value(0).toString();
        session.operatorClass = q.value(1).toString();
        session.now = now;
    } catch (const db::DbError& e) {
        // Every database error, including one from the catalogue update, is reported against the
        // staff-code field.
        return Refused::failure(e.message(), staffCodeField);
    }
    // The globals change only after every check and write passed, so a refused login keeps the
    // previous operator's values.
    operatorCode = session.operatorCode;
    operatorName = session.operatorName;
    operatorClass = session.operatorClass;
    loginTime = now.toString(QLatin1String(db::canonicalFormat));
    return Refused::success(session);
}

QString localIpAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    QString loopback;
    // Interfaces that are down and non-IPv4 addresses are skipped; the first other address returns
    // at once, else the last loopback address seen, or an empty text when there is none.
    for (const QNetworkInterface& i : interfaces) {
        if (!(i.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : i.addressEntries()) {
            const QHostAddress a = entry.ip();
            if (a.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (!a.isLoopback())
                return a.toString();
            loopback = a.toString();
        }
    }
    return loopback;
}

QString checkNewSetName(const QString& name, const QString& description)
{
    // The checks run in order and the first that fails supplies the message.
    if (name.isEmpty())
        return QStringLiteral("必须录入帐套名称");
    if (description.isEmpty())
        return QStringLiteral("必须录入帐套描述");
    if (!isSafeFileName(name) || name.size() > 50)
        return QStringLiteral("帐套名称不能包含 / \\ : * ? \" < > | 等字符，不能是 . 或 ..，首尾不能有空格，且不超过50个字符");
    if (description.size() > 50)
        return QStringLiteral("帐套描述不能超过50个字符");
    return {};
}

Done createAccountSet(const QSqlDatabase& catalogue, const QString& appPath, const QString& name,
                     const QString& description, const QDateTime& now)
{
    if (const QString refused = checkNewSetName(name, description); !refused.isEmpty())
        return Done::failure(refused);
    try {
        // The catalogue is checked before the disk, so a listed name is refused even when its file
        // is missing.
        if (db::scalar(catalogue, QStringLiteral("select count(*) from sjklj where ztmc = ?"), {name}).toInt() > 0)
            return Done::failure(QStringLiteral("该帐套名称已经存在"));
        const QString file = accountSetFile(appPath, name);
        // The folder is made before the checks below, so it can remain after a refusal.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // An existing file is never overwritten; deleteAccountSet leaves files behind, so reusing
        // a deleted set's name is refused here.
        if (QFileInfo::exists(file))
            return Done::failure(QStringLiteral("该帐套名称的数据库已经存在"));
        if (!QFileInfo::exists(templateFile(appPath)))
            return Done::failure(QStringLiteral("模板数据库不存在，无法创建新的帐套"));

        // The catalogue row goes in before the file is copied, so a failed insert leaves no file;
        // a failed copy removes the partial file and returns with t uncommitted.
        db::Transaction t(catalogue);
        db::exec(catalogue, QStringLiteral("insert into sjklj(ztmc, memo, sjk, dlfs, lastload, ztjlsj) "
                                           "values(?, ?, 0, 0, false, ?)"),
                 {name, description, now});
        const QString error = db::backupSqliteFile(templateFile(appPath), file);
        if (!error.isEmpty()) {
            QFile::remove(file);
            // The transaction, undone, takes the catalogue row with it.
            return Done::failure(QStringLiteral("出现错误，无法保存\n") + error);
        }
        t.commit();
    } catch (const db::DbError& e) {
        // saveMessage rather than message, as for the other save paths here.
        return Done::failure(e.saveMessage());
    }
    return Done::success();
}

Done deleteAccountSet(const QSqlDatabase& catalogue, const QString& name)
{
    try {
        // A name with no row deletes nothing and still reports success.
        db::exec(catalogue, QStringLiteral("delete from sjklj where ztmc = ?"), {name});
    } catch (const db::DbError& e) {
        return Done::failure(e.saveMessage());
    }
    return Done::success();
}

}  // namespace mc::login
