/*
 * Appends one operation-log row to czrz. The shorter overloads supply the account connection and
 * the current session.
 */
#include "services.h"

#include "database.h"
#include "statement_cache.h"
#include "transaction.h"

namespace mc {

void czgc(const QString& text)
{
    czgc(QSqlDatabase::database(db::accountConnection, false), text);
}

void czgc(const QSqlDatabase& db, const QString& text)
{
    // Session::current() supplies the time, operator code and name, and address recorded with the
    // text.
    czgc(db, Session::current(), text);
}

void czgc(const QSqlDatabase& db, const Session& session, const QString& text)
{
    try {
        db::Transaction t(db);
        db::prepared(db, QStringLiteral("insert into czrz(pdate, czyno, czy, czip, cznr) values(?, ?, ?, ?, ?)"),
                 {session.now, session.operatorCode, session.operatorName, session.address, text});
        t.commit();
    } catch (const db::DbError&) {
        // The log must never stop the operation it records.
    }
}

}  // namespace mc
