/*
 * Reads one member row by member number, else card number, else pid, leaving out the "0000" row,
 * into a map keyed by lower-case column name, which passwordMatches and the status changes then
 * read.
 */
#include "member_row.h"

#include "database.h"
#include "utils/password.h"

#include <QSqlRecord>

namespace mc::members {

std::optional<QVariantMap> findMember(const QSqlDatabase& db, const MemberKey& key)
{
    // The pid is the key only when both the member number and the card are empty.
    QString column = QStringLiteral("pid");
    QVariant value = key.pid;
    if (!key.memberno.isEmpty()) {
        column = QStringLiteral("memberno");
        value = key.memberno;
    } else if (!key.card.isEmpty()) {
        column = QStringLiteral("truecard");
        value = key.card;
    }
    QSqlQuery q = db::exec(db, QStringLiteral("select * from membercurlist where %1 = ? and memberno <> ?").arg(column),
                           {value, QStringLiteral("0000")});
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord r = q.record();
    // Lower-casing lets callers read keys such as "memberpwd" or "cardstatus" whatever case the
    // driver reports.
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toLower(), r.value(i));
    return row;
}

bool passwordMatches(const QVariantMap& member, const QString& typed)
{
    const QString stored = member.value(QStringLiteral("memberpwd")).toString();
    // Registration stores encodepwd of the password, so the typed text is encoded the same way
    // before the comparison.
    return stored.isEmpty() || encodepwd(typed) == stored;
}

}  // namespace mc::members
