/*
 * Keeps the member table's added columns in step with their definitions in selffields.
 * checkNewField vets a proposed field, and addColumnStatement turns it into an alter statement for
 * the connection's engine. addCustomField runs both and registers the definition in one
 * transaction, and dropCustomField removes the column and its definition together. readDefinitions
 * serves the definition lists, and typedValue turns typed text into the value a column of that
 * type takes. The remaining functions read and write the value lists kept per subset name in zjxx,
 * and the display order, width and visibility kept in selffields.
 */
#include "custom_fields.h"

#include "database.h"
#include "statement_cache.h"
#include "ddl.h"
#include "transaction.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>

#include <string>

namespace mc::members {

namespace {

// The table that custom columns are added to; db.record reads its current columns from it.
const QString memberTable = QStringLiteral("membercurlist");

// Words that cannot stand unquoted as a column name in a query on one of the engines (the
// keywords PostgreSQL reserves, its system columns, the statement words of SQLite): a column
// so named would need quotes in every later query.
const QSet<QString>& reservedWords()
{
    // Built once, on the first call. Each word is stored lowercase, so callers must compare a
    // lowercased name.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* w :
             {"add", "all", "alter", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric",
              "authorization", "autoincrement", "between", "binary", "both", "case", "cast", "check", "cmax", "cmin",
              "collate", "collation", "column", "commit", "concurrently", "constraint", "create", "cross", "ctid",
              "default", "deferrable", "delete", "desc", "distinct", "do", "drop", "else", "end", "escape", "except",
              "exists", "false", "fetch", "for", "foreign", "freeze", "from", "full", "grant", "group", "having",
              "ilike", "in", "index", "initially", "inner", "insert", "intersect", "into", "is", "isnull", "join",
              "key", "lateral", "leading", "left", "like", "limit", "localtime", "localtimestamp", "natural", "not",
              "nothing", "notnull", "null", "offset", "oid", "on", "only", "or", "order", "outer", "overlaps",
              "placing", "primary", "raise", "references", "returning", "right", "rowid", "select", "set", "similar",
              "some", "symmetric", "table", "tableoid", "tablesample", "temp", "then", "to", "trailing",
              "transaction", "true", "union", "unique", "update", "user", "using", "values", "variadic", "verbose",
              "when", "where", "window", "with", "xmax", "xmin"})
            set.insert(QLatin1String(w));
        return set;
    }();
    return words;
}

// True when the name, in any letter case, is already a column of the member table or already the
// name of a definition.
bool columnExists(const QSqlDatabase& db, const QString& name)
{
    // Reads the live columns, so a column that exists without a definition also counts.
    const QSqlRecord record = db.record(memberTable);
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    // A definition whose column went missing still holds the name.
    return db::scalar(db, QStringLiteral("select count(*) from selffields where lower(fieldname) = ?"), {name.toLower()})
               .toInt() > 0;
}

// One letter followed by up to 49 letters or digits. "a1" passes; "1a", "a_b" and any 51-character
// name fail. Only names like these reach the unquoted DDL text built by addColumnStatement.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,49}$"));
    return pattern.match(name).hasMatch();
}

// The typed length as a positive number, else 0. " 12 " gives 12; "abc", "0" and "-3" give 0.
int lengthOf(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

}  // namespace

// Returns the first failing check, together with the form field it concerns (fieldname, fieldclass
// or fieldlong). The duplicate check comes first but runs only for a non-empty name, so an empty
// name still gets the must-enter message.
Done checkNewField(const QSqlDatabase& db, const FieldDefinition& f)
{
    const QString nameField = QStringLiteral("fieldname");
    const QString name = f.name.trimmed();
    if (!name.isEmpty() && columnExists(db, name))
        return Done::failure(QStringLiteral("错误，该字段已存在数据表中"), nameField);
    if (name.isEmpty())
        return Done::failure(QStringLiteral("错误，必须输入字段名称"), nameField);
    if (!isIdentifier(name))
        return Done::failure(QStringLiteral("错误，字段名称只能由字母和数字组成，以字母开头，最长50个字符"), nameField);
    // Lowercased because the set holds lowercase words, so "Select" is refused as "select".
    if (reservedWords().contains(name.toLower()))
        return Done::failure(QStringLiteral("错误，字段名称是数据库的保留字，请换一个名称"), nameField);
    if (f.type.isEmpty())
        return Done::failure(QStringLiteral("错误，必须选择字段类型"), QStringLiteral("fieldclass"));
    // fieldTypes supplies the choice list. Its positions also decide the column type in
    // addColumnStatement.
    if (!fieldTypes.contains(f.type))
        return Done::failure(QStringLiteral("错误，字段类型不在选择列表中"), QStringLiteral("fieldclass"));
    // An empty length passes. Otherwise only digits are allowed after trimming, so " 12 " passes
    // and "12a" or "-1" fails.
    if (!f.length.trimmed().isEmpty() && !QRegularExpression(QStringLiteral("^[0-9]+$")).match(f.length.trimmed()).hasMatch())
        return Done::failure(QStringLiteral("错误，字段长度必须是数字"), QStringLiteral("fieldlong"));
    return Done::success();
}

// Maps the type's position in fieldTypes to a column. Position 0 with a positive length becomes
// Text of that length, 1 becomes Integer, 2 Double and 3 DateTime. Anything else, including
// position 0 without a length or a type missing from the list, becomes Memo.
QString addColumnStatement(const QSqlDatabase& db, const FieldDefinition& f, const QDate& today)
{
    const std::string name = f.name.trimmed().toStdString();
    // Kept in a named string because column.defaultValue below holds a string_view into it, which
    // must outlive the call to columnDefinition.
    const std::string dateDefault = "'" + db::canonical(today.startOfDay()).toStdString() + "'";
    schema::Column column{name, schema::ColumnType::Memo};
    const int length = lengthOf(f.length);
    const qsizetype type = fieldTypes.indexOf(f.type);
    if (type == 0 && length > 0)
        column = {name, schema::ColumnType::Text, length};
    else if (type == 1)
        column = {name, schema::ColumnType::Integer};
    else if (type == 2)
        column = {name, schema::ColumnType::Double};
    else if (type == 3)
        column = {name, schema::ColumnType::DateTime};
    // A not-null column needs a default for rows already in the table. Positions 1 and 2 take
    // zero, a date takes the start of today, and the rest take the Value kind with an empty view.
    if (f.required) {
        if (type == 1 || type == 2)
            column.defaultKind = schema::Default::Zero;
        else {
            column.defaultKind = schema::Default::Value;
            column.defaultValue = type == 3 ? std::string_view(dateDefault) : std::string_view();
        }
    }
    // An empty table description, there only so columnDefinition can render the column for this
    // engine.
    const schema::Table table{"membercurlist", {}, {}};
    const std::string definition = schema::columnDefinition(table, column, db::engineOf(db));
    // "not null" or "null" is appended after the definition, so the statement reads "alter table
    // membercurlist add column <definition> not null".
    return QStringLiteral("alter table membercurlist add column ") + QString::fromStdString(definition) +
           (f.required ? QStringLiteral(" not null") : QStringLiteral(" null"));
}

// A failed check returns its own message. Any DbError from the check, the alter, the order query
// or the insert returns the one generic message, with the transaction left uncommitted.
Done addCustomField(const QSqlDatabase& db, const FieldDefinition& f, const QDate& today)
{
    try {
        // The check reads the table, so it runs inside the transaction that changes it.
        db::Transaction t(db);
        if (const Done checked = checkNewField(db, f); !checked)
            return checked;
        db::exec(db, addColumnStatement(db, f, today));
        // The new field goes after every existing one in display order: a highest xssx of 7 gives
        // 8, and an empty selffields gives 1.
        const int order = db::scalar(db, QStringLiteral("select coalesce(max(xssx), 0) from selffields")).toInt() + 1;
        // A new field's flags are fixed: iszero and isxs true, width 0, sysfield false. isbx
        // records required, and zjname is stored only when the subset is in use.
        db::exec(db,
                 QStringLiteral("insert into selffields(fieldname, display, fieldclass, fieldlong, \"default\", usezj, "
                                "zjname, useime, iszero, isbx, isxs, xssx, xswidth, sysfield) "
                                "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {f.name.trimmed(), f.display, f.type, f.length.trimmed(), f.defaultValue, f.useSubset,
                  f.useSubset ? f.subset.trimmed() : QString(), f.useIme, true, f.required, true, order, 0, false});
        t.commit();
        return Done::success({}, QStringLiteral("保存完成"));
    } catch (const db::DbError&) {
        return Done::failure(QStringLiteral("错误，无法建立新字段，可能是正在使用表或者字段名重复"));
    }
}

// Refuses with one message when the pid has no definition, when it is a system field, or on any
// DbError.
Done dropCustomField(const QSqlDatabase& db, int pid)
{
    const Done failed = Done::failure(QStringLiteral("删除失败"));
    try {
        QSqlQuery row = db::exec(db, QStringLiteral("select fieldname, sysfield from selffields where pid = ?"), {pid});
        // System fields (sysfield true) are never dropped here.
        if (!row.next() || row.value(1).toBool())
            return failed;
        const QString name = row.value(0).toString();
        db::Transaction t(db);
        // The name came from this program, but it goes into DDL: check it once more.
        if (isIdentifier(name) && db.record(memberTable).contains(name))
            db::exec(db, QStringLiteral("alter table membercurlist drop column ") + QString::fromStdString(schema::quoteName(name.toStdString())));
        db::exec(db, QStringLiteral("delete from selffields where pid = ?"), {pid});
        t.commit();
        return Done::success({}, QStringLiteral("删除成功"));
    } catch (const db::DbError&) {
        return failed;
    }
}

namespace {

// Non-system definitions in display order, ties broken by pid. With onlyExisting, definitions
// whose column (matched in any case) is not in the member table are skipped.
QList<CustomField> readDefinitions(const QSqlDatabase& db, bool onlyExisting)
{
    // The columns are read once here, then matched against each definition in the loop.
    const QSqlRecord record = db.record(memberTable);
    QList<CustomField> list;
    // Every registration reads these: a kept statement.
    db::Prepared q = db::prepared(db, QStringLiteral("select pid, fieldname, display, fieldclass, fieldlong, \"default\", usezj, "
                                                     "zjname, useime, iszero, xssx from selffields "
                                                     "where sysfield = ? order by xssx, pid"),
                                  {false});
    while (q.next()) {
        CustomField f;
        f.pid = q.value(0).toInt();
        f.name = q.value(1).toString();
        bool present = false;
        for (int i = 0; i < record.count() && !present; ++i)
            present = record.fieldName(i).compare(f.name, Qt::CaseInsensitive) == 0;
        if (onlyExisting && !present)
            continue;
        f.display = q.value(2).toString();
        f.type = q.value(3).toString();
        // The length is stored as text; lengthOf turns a blank or non-numeric length into 0.
        f.length = lengthOf(q.value(4).toString());
        f.defaultValue = q.value(5).toString();
        f.useSubset = q.value(6).toBool();
        f.subset = q.value(7).toString();
        f.useIme = q.value(8).toBool();
        f.mustFill = q.value(9).toBool();
        f.order = q.value(10).toInt();
        list << f;
    }
    return list;
}

}  // namespace

// Gives three outcomes that callers tell apart. Blank text gives a null but valid value. Text that
// does not read as the type gives an invalid QVariant. Otherwise it gives the typed value:
// integer, decimal and date parse the trimmed text, and a yyyy-MM-dd date becomes the start of
// that day. Any other type keeps the text untrimmed.
QVariant typedValue(const CustomField& field, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));  // null
    bool ok = true;
    QVariant v;
    if (field.type == QStringLiteral("整数")) {
        v = t.toInt(&ok);
    } else if (field.type == QStringLiteral("小数")) {
        v = t.toDouble(&ok);
    } else if (field.type == QStringLiteral("日期")) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        ok = d.isValid();
        v = d.startOfDay();
    } else {
        v = text;
    }
    // An integer field given "12x" fails toInt and returns invalid; given "  " it already returned
    // null above.
    return ok ? v : QVariant();
}

// Only definitions whose column exists, so callers can read and write those columns.
QList<CustomField> customFields(const QSqlDatabase& db)
{
    return readDefinitions(db, true);
}

// Every non-system definition, whether or not its column exists.
QList<CustomField> customDefinitions(const QSqlDatabase& db)
{
    return readDefinitions(db, false);
}

QStringList subsetNames(const QSqlDatabase& db)
{
    // Definitions with an empty zjname are left out, and each name appears once.
    return db::firstColumn(db, QStringLiteral("select distinct zjname from selffields where zjname <> '' order by zjname"));
}

QStringList subsetValues(const QSqlDatabase& db, const QString& subset)
{
    // Values come in the order they were added (by pid).
    return db::firstColumn(db, QStringLiteral("select xmxx from zjxx where zjname = ? order by pid"), {subset});
}

QList<SubsetValue> subsetEntries(const QSqlDatabase& db, const QString& subset)
{
    QList<SubsetValue> list;
    QSqlQuery q = db::exec(db, QStringLiteral("select pid, xmxx from zjxx where zjname = ? order by pid"), {subset});
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

// Refuses a blank value or an empty subset name. The value is stored trimmed, and duplicates are
// not checked.
bool addSubsetValue(const QSqlDatabase& db, const QString& subset, const QString& value)
{
    if (value.trimmed().isEmpty() || subset.isEmpty())
        return false;
    db::exec(db, QStringLiteral("insert into zjxx(zjname, xmxx) values(?, ?)"), {subset, value.trimmed()});
    return true;
}

// Refuses a blank value; otherwise writes the trimmed value to the row with this pid.
bool changeSubsetValue(const QSqlDatabase& db, int pid, const QString& value)
{
    if (value.trimmed().isEmpty())
        return false;
    db::exec(db, QStringLiteral("update zjxx set xmxx = ? where pid = ?"), {value.trimmed(), pid});
    return true;
}

void removeSubsetValue(const QSqlDatabase& db, int pid)
{
    db::exec(db, QStringLiteral("delete from zjxx where pid = ?"), {pid});
}

// Every definition, system fields included, in display order with pid breaking ties.
QList<DisplaySetting> displaySettings(const QSqlDatabase& db)
{
    QList<DisplaySetting> list;
    QSqlQuery q = db::exec(db, QStringLiteral("select pid, fieldname, display, isxs, xssx, xswidth from selffields order by xssx, pid"));
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toBool(),
                     q.value(4).toInt(), q.value(5).toInt()});
    return list;
}

void saveDisplaySetting(const QSqlDatabase& db, const DisplaySetting& s)
{
    db::exec(db, QStringLiteral("update selffields set isxs = ?, xssx = ?, xswidth = ? where pid = ?"),
             {s.shown, s.order, s.width, s.pid});
}

}  // namespace mc::members
