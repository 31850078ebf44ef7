/*
 * Turns the argument list after the program name into an Invocation, and reads the command's JSON
 * input. parseInvocation copies the leading "--" options, written either as "--name value" or as
 * "--name=value", into the fields they point to. It then takes at most a command and one input
 * argument. Only after that does it check the required options and the --now and --format values.
 * Every refusal goes through bad, so it ends with the usage text. readInput is given the input
 * field exactly as it was parsed.
 */
#include "invocation.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cstdio>

namespace mc::cli {

namespace {

// This text is appended, after a line break, to every refusal from parseInvocation.
const QString usage = QStringLiteral(
    "用法: membercard-cli [--data DIR] [--set NAME] --operator CODE --password PW "
    "[--now \"yyyy-MM-dd hh:mm:ss\"] [--format json|csv] COMMAND [INPUT]");

Result<Invocation> bad(const QString& message)
{
    return Result<Invocation>::failure(message + u'\n' + usage);
}

}  // namespace

Result<Invocation> parseInvocation(const QStringList& arguments)
{
    Invocation inv;
    QString now;
    QString format;
    QStringList given;
    // Each option points at the string it fills; --now and --format are collected as raw text here
    // and checked only after the loop.
    const QList<std::pair<QString, QString*>> options = {{QStringLiteral("--data"), &inv.data},
                                                         {QStringLiteral("--set"), &inv.set},
                                                         {QStringLiteral("--operator"), &inv.operatorCode},
                                                         {QStringLiteral("--password"), &inv.password},
                                                         {QStringLiteral("--now"), &now},
                                                         {QStringLiteral("--format"), &format}};
    int i = 0;
    // Options are read only until the first argument that does not start with "--", so every
    // option must come before COMMAND; a "--x" after the command is taken as the input or refused
    // as surplus.
    for (; i < arguments.size() && arguments[i].startsWith(QLatin1String("--")); ++i) {
        QString name = arguments[i];
        std::optional<QString> value;
        // The test eq > 0 splits "--data=/x" into "--data" and "/x"; "--set=" gives an empty value
        // that still counts as given.
        if (const qsizetype eq = name.indexOf(u'='); eq > 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        const auto option = std::find_if(options.cbegin(), options.cend(), [&](const auto& o) { return o.first == name; });
        if (option == options.cend())
            return bad(QStringLiteral("未知的选项 %1").arg(name));
        // Without '=', the next argument is the value whatever it looks like, so "--password
        // --now" sets the password to "--now".
        if (!value) {
            if (++i >= arguments.size())
                return bad(QStringLiteral("选项 %1 缺少值").arg(name));
            value = arguments[i];
        }
        *option->second = *value;
        given << name;
    }
    // The first two positional arguments are the command and its input; a third is refused.
    if (i < arguments.size())
        inv.command = arguments[i++];
    if (i < arguments.size())
        inv.input = arguments[i++];
    if (i < arguments.size())
        return bad(QStringLiteral("多余的参数 %1").arg(arguments[i]));
    if (inv.command.isEmpty())
        return bad(QStringLiteral("缺少命令"));
    // An empty password is one a staff member may have; an empty staff code the login refuses.
    for (const QString& needed : {QStringLiteral("--operator"), QStringLiteral("--password")})
        if (!given.contains(needed))
            return bad(QStringLiteral("缺少选项 %1").arg(needed));
    // The text must match the pattern exactly, and impossible times such as month 13 fail isValid;
    // an absent --now leaves inv.now empty.
    if (given.contains(QStringLiteral("--now"))) {
        const QDateTime dt = QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!dt.isValid())
            return bad(QStringLiteral("选项 --now 的时间应为 \"yyyy-MM-dd hh:mm:ss\""));
        inv.now = dt;
    }
    // Without --format, csv stays false, so the default is JSON.
    if (given.contains(QStringLiteral("--format"))) {
        if (format != QLatin1String("json") && format != QLatin1String("csv"))
            return bad(QStringLiteral("选项 --format 应为 json 或 csv"));
        inv.csv = format == QLatin1String("csv");
    }
    return Result<Invocation>::success(inv);
}

// Input forms: empty gives {} without parsing anything, "-" reads all of standard input, "@path"
// reads the file at path, and anything else is parsed as inline JSON text. The whole text must be
// one JSON object; an array or a bare value is refused, and a parse error reports its character
// offset.
Result<QJsonObject> readInput(const QString& input)
{
    QByteArray text;
    if (input.isEmpty()) {
        return Result<QJsonObject>::success({});
    } else if (input == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return Result<QJsonObject>::failure(QStringLiteral("无法读取标准输入"));
        text = in.readAll();
    } else if (input.startsWith(u'@')) {
        QFile file(input.mid(1));
        if (!file.open(QIODevice::ReadOnly))
            return Result<QJsonObject>::failure(QStringLiteral("无法读取输入文件 %1").arg(input.mid(1)));
        text = file.readAll();
    } else {
        text = input.toUtf8();
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return Result<QJsonObject>::failure(
            QStringLiteral("输入不是正确的 JSON（第 %1 个字符）：%2").arg(error.offset).arg(error.errorString()));
    if (!doc.isObject())
        return Result<QJsonObject>::failure(QStringLiteral("输入应为一个 JSON 对象"));
    return Result<QJsonObject>::success(doc.object());
}

}  // namespace mc::cli
