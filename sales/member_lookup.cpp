/*
 * Finds a member row by card number or member number and applies the lookup's refusals in one
 * place. findMember reads every column and hands the row to checked; lookupForSave reads a fixed
 * column list through a kept statement and shapes its row the same way; lookupForSave and
 * lookupForCheckout then also turn count cards away. checked pulls the joined class columns out of
 * the row before its status, expiry and birthday tests.
 */
#include "member_lookup.h"

#include "database.h"
#include "statement_cache.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace mc::sales {

namespace {

bool isExpired(const QVariantMap& row, const QDate& today)
{
    const QDateTime dqdate = db::toDateTime(row.value(QStringLiteral("dqdate")));
    const QDateTime lastnfdate = db::toDateTime(row.value(QStringLiteral("lastnfdate")));
    // Example: a dqdate of yesterday refuses, one of today still passes; a dqdate equal to
    // lastnfdate never expires whatever its date.
    return dqdate != lastnfdate && dqdate.date() < today;
}

bool isBirthday(const QVariantMap& row, const QDate& today)
{
    const QDate birthday = db::toDateTime(row.value(QStringLiteral("birthday"))).date();
    // An empty or unreadable birthday gives an invalid date and never matches; only month and day
    // are compared, so the year of birth plays no part.
    return birthday.isValid() && birthday.month() == today.month() && birthday.day() == today.day();
}

QString keyColumn(LookupBy by)
{
    return by == LookupBy::Card ? QStringLiteral("truecard") : QStringLiteral("memberno");
}

// The refusals after the row was found, in their order.
Result<FoundMember> checked(FoundMember found, const QDate& today)
{
    // take removes the joined class columns, so row afterwards holds only membercurlist columns.
    found.classname = found.row.take(QStringLiteral("lookup_classname")).toString();
    found.cardname = found.row.take(QStringLiteral("lookup_cardname")).toString();
    // A lost card is refused before the expiry test, so a card both lost and expired reports as
    // lost.
    if (found.row.value(QStringLiteral("cardstatus")).toString() == QStringLiteral("挂失"))
        return Result<FoundMember>::failure(QStringLiteral("该卡已经被挂失，无法消费"));
    if (isExpired(found.row, today))
        return Result<FoundMember>::failure(QStringLiteral("该卡已经过期，无法消费"));
    const bool birthday = isBirthday(found.row, today);
    return Result<FoundMember>::success(std::move(found),
                                        birthday ? QStringLiteral("今天是该会员的生日") : QString());
}

Result<FoundMember> refuseCountCard(Result<FoundMember> found)
{
    if (found && found.value.isCountCard())
        return Result<FoundMember>::failure(QStringLiteral("该卡是计次卡，请使用计次消费"));
    return found;
}

}  // namespace

Result<FoundMember> findMember(const QSqlDatabase& db, LookupBy by, const QString& key, const QDate& today)
{
    // Cancelled cards are filtered in the query, so they fall into the not-found refusal; the
    // column name comes from keyColumn and only the key is bound.
    QSqlQuery q = db::exec(db,
                           QStringLiteral("select m.*, c.classname as lookup_classname, c.cardname as lookup_cardname "
                                          "from membercurlist m left join cardclass c on c.cardno = m.cardno "
                                          "where m.%1 = ? and m.cardstatus <> ?")
                               .arg(keyColumn(by)),
                           {key, QStringLiteral("注销")});
    if (!q.next())
        return Result<FoundMember>::failure(QStringLiteral("无法找到该卡号"));
    FoundMember found;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        found.row.insert(record.fieldName(i), q.value(i));
    return checked(std::move(found), today);
}

Result<FoundMember> lookupForSave(const QSqlDatabase& db, LookupBy by, const QString& key, const QDate& today)
{
    // Named columns, so the statement can be kept: custom fields never change its rows.
    static const QStringList columns = {
        QStringLiteral("pid"),       QStringLiteral("memberno"),   QStringLiteral("truecard"),
        QStringLiteral("membername"), QStringLiteral("cardno"),    QStringLiteral("curmoney"),
        QStringLiteral("memberpwd"), QStringLiteral("cardstatus"), QStringLiteral("dqdate"),
        QStringLiteral("lastnfdate"), QStringLiteral("birthday")};
    // The list is joined with ", m." after the leading "m.", giving m.pid, m.memberno and so on;
    // classname and cardname follow at positions columns.size() and columns.size() + 1.
    db::Prepared q = db::prepared(db,
                                  QStringLiteral("select m.%1, c.classname, c.cardname "
                                                 "from membercurlist m left join cardclass c on c.cardno = m.cardno "
                                                 "where m.%2 = ? and m.cardstatus <> ?")
                                      .arg(columns.join(QStringLiteral(", m.")), keyColumn(by)),
                                  {key, QStringLiteral("注销")});
    if (!q.next())
        return Result<FoundMember>::failure(QStringLiteral("无法找到该卡号"));
    FoundMember found;
    for (qsizetype i = 0; i < columns.size(); ++i)
        found.row.insert(columns[i], q.value(int(i)));
    // Stored under the lookup_ names that findMember's query produces, so checked treats both rows
    // alike.
    found.row.insert(QStringLiteral("lookup_classname"), q.value(int(columns.size())));
    found.row.insert(QStringLiteral("lookup_cardname"), q.value(int(columns.size()) + 1));
    // refuseCountCard acts only on a success; earlier refusals pass through as they are.
    return refuseCountCard(checked(std::move(found), today));
}

Result<FoundMember> lookupForCheckout(const QSqlDatabase& db, LookupBy by, const QString& key, const QDate& today)
{
    return refuseCountCard(findMember(db, by, key, today));
}

}  // namespace mc::sales
