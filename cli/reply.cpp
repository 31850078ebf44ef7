/*
 * Turns a command's outcome into the reply object and its exit status, then writes it as compact
 * JSON or, for a grid, as CSV. Every failure goes through failure(), which adds "ok": false and
 * "message" on top of any values given. A success adds "ok": true. The exit status comes from
 * which function builds the reply; for an Output it depends on whether the message starts with the
 * standard save-failed text.
 */
#include "reply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace mc::cli {

namespace {

// This prefix marks a database failure. databaseFailed adds it, and fromOutput tests for it to
// choose exit 3.
const QString saveFailed = QStringLiteral("出现错误，无法保存");

// `ok` and `message` are inserted last, so any keys of those names in `values` are overwritten.
Reply failure(int exit, const QString& message, QJsonObject values = {})
{
    values.insert(QStringLiteral("ok"), false);
    values.insert(QStringLiteral("message"), message);
    return {exit, values};
}

}  // namespace

Reply usageError(const QString& message)
{
    return failure(ExitUsage, message);
}

Reply refused(const QString& message)
{
    return failure(ExitRefused, message);
}

Reply databaseFailed(const QString& text)
{
    // Prefixes the text unless it is already there. For example, "disk I/O error" becomes
    // "出现错误，无法保存\ndisk I/O error", and a message that already starts with the prefix is not
    // doubled.
    return failure(ExitDatabase, text.startsWith(saveFailed) ? text : saveFailed + u'\n' + text);
}

Reply fromOutput(const Output& output)
{
    // A failed output keeps its value fields beside `ok` and `message`, so a refusal can still
    // carry details.
    if (!output.ok)
        return failure(output.message.startsWith(saveFailed) ? ExitDatabase : ExitRefused, output.message, output.value);
    QJsonObject json = output.value;
    json.insert(QStringLiteral("ok"), true);
    // An empty message leaves the key out of a successful reply.
    if (!output.message.isEmpty())
        json.insert(QStringLiteral("message"), output.message);
    return {ExitDone, json};
}

QByteArray render(const Reply& reply)
{
    // Compact output keeps each reply on one line.
    return QJsonDocument(reply.json).toJson(QJsonDocument::Compact) + '\n';
}

namespace {

QString csvField(const QJsonValue& v)
{
    // Money columns hold exact decimals of at most four places, so 15 digits show them whole.
    QString text = v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toVariant().toString();
    // Quotes a field holding a comma, a quote or a newline and doubles its inner quotes, so a"b is
    // written as "a""b".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n'))
        text = u'"' + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return text;
}

}  // namespace

QByteArray renderCsv(const Reply& reply)
{
    // Any reply without `columns`, or any failure, gives empty output.
    if (reply.exit != ExitDone || !reply.json.contains(QStringLiteral("columns")))
        return {};
    const QJsonArray columns = reply.json.value(QStringLiteral("columns")).toArray();
    QStringList lines;
    QStringList titles;
    for (const QJsonValue& t : reply.json.value(QStringLiteral("titles")).toArray())
        titles << csvField(t);
    lines << titles.join(u',');
    for (const QJsonValue& row : reply.json.value(QStringLiteral("rows")).toArray()) {
        QStringList fields;
        for (const QJsonValue& c : columns)
            fields << csvField(row.toObject().value(c.toString()));
        lines << fields.join(u',');
    }
    // The footer line of a query: "合计" in the first column unless it is summed, then the sums.
    if (reply.json.contains(QStringLiteral("footer"))) {
        const QJsonObject footer = reply.json.value(QStringLiteral("footer")).toObject();
        QStringList fields;
        for (const QJsonValue& c : columns)
            fields << csvField(footer.value(c.toString()));
        // If the first column has a sum, the sum is kept. Otherwise its empty field becomes "合计".
        if (!fields.isEmpty() && !footer.contains(columns.first().toString()))
            fields.first() = QStringLiteral("合计");
        lines << fields.join(u',');
    }
    // Lines end in CRLF, including the last one.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

}  // namespace mc::cli
