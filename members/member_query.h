#pragma once
// The member query every member list shares: the combined query's conditions as a structured
// value (column, comparison, value, and/or), turned into SQL with bound values in one place, and
// the member list of member management. A condition never becomes SQL text from what was typed:
// its column comes from a whitelist and its value is always bound.

#include "result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace mc::members {

struct MemberCondition {
    enum class Join { And, Or };
    // A column of membercurlist (built-in or custom), or one of the birthday parts below.
    QString column;
    // ">", ">=", "<", "<=", "=", or "like" (starts with; text columns only).
    QString op;
    // As typed: text, a number, or a date "yyyy-MM-dd".
    QString value;
    // How this condition joins the ones before it; the first one's is not used.
    Join join = Join::And;
};
using MemberConditions = QList<MemberCondition>;

// The birthday parts the combined query compares as whole numbers.
inline const QString birthMonthColumn = QStringLiteral("birthmonth");
inline const QString birthDayColumn = QStringLiteral("birthdayofmonth");
inline const QString birthYearColumn = QStringLiteral("birthyear");

// A condition in SQL: `where` is empty for no condition, else one bracketed expression over the
// qualified membercurlist columns, to be joined to a statement that has that table.
struct ConditionSql {
    QString where;
    QVariantList params;
};

// Refused with the first condition that cannot be used, in order: an unknown column, an unknown
// comparison, a value that does not read as the column's type (by column, the message the
// combined query names it with). Throws db::DbError.
mc::Result<ConditionSql> conditionSql(const QSqlDatabase& db, const MemberConditions& conditions);

// Every distinct non-empty value of a custom field, for the combined query's value list: dates
// as "yyyy-MM-dd", decimals as "0.00". Empty for a column that is not a custom field. Throws
// db::DbError.
QStringList customFieldValues(const QSqlDatabase& db, const QString& column);

// What member management searches by. With `combined` the list holds exactly what those
// conditions select, cancelled members included; otherwise cancelled members and the cash
// customer are left out and the set fields narrow it.
struct MemberSearch {
    QString memberno;   // padded to the member-number width
    QString truecard;
    QString name;       // the start of the name, or with `pinyin` of its pinyin
    bool pinyin = false;
    QString kind;       // a card kind text (the tree's kind node)
    QString cardno;     // a class code (the tree's class node)
    std::optional<MemberConditions> combined;
};

// The member number as searched: padded with "0" to `memberws` when that is above 0.
QString searchedMemberNo(const QString& typed, int memberws);

// membercurlist.* with the class's cardname, classname and czqs, in member-number order.
// Refused as conditionSql is (no rows then). Throws db::DbError.
mc::Result<std::optional<QSqlQuery>> memberList(const QSqlDatabase& db, int memberws, const MemberSearch& search);

// A column of the member grids as the field display settings give it.
struct GridField {
    QString column;
    QString title;  // display, or the column name when that is empty
    QString type;   // "文本", "整数", "小数" or "日期"
    int width = 0;  // 0: by the title and type
};
// The shown `selffields` rows in display order, custom fields only while their column exists.
// Throws db::DbError.
QList<GridField> memberGridFields(const QSqlDatabase& db);

}  // namespace mc::members
