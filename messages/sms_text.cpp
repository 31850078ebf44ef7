/*
 * Builds message text. greetingFor and body produce the two parts, and segments splits their
 * concatenation into pieces of at most segmentChars UTF-16 units. characterCount is the estimate
 * the window shows: it joins the text the same way but allows a fixed 4 for the name.
 */
#include "sms_text.h"

#include "utils/textchecks.h"

#include <algorithm>

namespace mc::messages {

QString greetingFor(const Greeting& g, const QString& name, const QString& sex)
{
    if (!g.on)
        return {};
    // A title is used only when sex is exactly 男 or 女.
    const QString title = sex == QStringLiteral("男") ? g.male : sex == QStringLiteral("女") ? g.female : QString();
    return g.salutation.trimmed() + name.trimmed() + title.trimmed();
}

QString body(const QString& text, const QString& company)
{
    QString joined;
    // Newlines are removed: each line is trimmed and the lines are joined with nothing between
    // them.
    for (const QString& line : text.split(QLatin1Char('\n')))
        joined += line.trimmed();
    return joined + QStringLiteral("  ") + company;
}

int characterCount(const QString& text, const QString& company, const Greeting& g)
{
    QString joined;
    for (const QString& line : text.split(QLatin1Char('\n')))
        joined += line.trimmed();
    int n = showlen(company) + showlen(joined);
    if (g.on)
        n += 4 + showlen(g.salutation) + std::max(showlen(g.male), showlen(g.female));
    return n;
}

QStringList segments(const QString& greeting, const QString& bodyText)
{
    const QString text = greeting + bodyText;
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Drops every character below 0x20, including tab and carriage return.
        if (c.unicode() < 0x20)
            continue;
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        // For example, 68 units plus a surrogate pair makes 70, which is over 69, so the pair
        // starts a new segment and is never split.
        if (current.size() + (pair ? 2 : 1) > segmentChars) {
            out << current;
            current.clear();
        }
        current += c;
        if (pair)
            current += text[++i];
    }
    // A final piece made only of whitespace is not sent.
    if (!current.trimmed().isEmpty())
        out << current;
    return out;
}

}  // namespace mc::messages
