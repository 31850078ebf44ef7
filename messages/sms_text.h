#pragma once
// The text of a message to members: the greeting before the member's name, the character count
// the window shows, and the split into segments that each fit one message.

#include <QString>
#include <QStringList>

namespace mc::messages {

// Characters in one segment: one UCS-2 message holds 70, one is kept spare.
inline constexpr int segmentChars = 69;

struct Greeting {
    bool on = false;     // 正文前加会员姓名
    QString salutation;  // 尊敬的, 亲爱的 or empty
    QString male;        // 先生, 同志
    QString female;      // 小姐, 女士
};

// The greeting for one member: salutation + name + the title of the member's sex; empty when
// the greeting is off. A member whose sex is neither gets no title.
QString greetingFor(const Greeting& g, const QString& name, const QString& sex);

// The count the window shows (总计字数): company + text lines trimmed and joined, and with the
// greeting on 4 for the name + the salutation + the longer title. Counted with showlen (a
// double-byte character counts one).
int characterCount(const QString& text, const QString& company, const Greeting& g);

// The message body: the trimmed lines joined, two spaces, the company name.
QString body(const QString& text, const QString& company);

// The segments one member receives: the greeting and the body split into segments of at most
// `segmentChars` characters, every character counted and control characters dropped; a
// character outside the basic plane is never cut in two.
QStringList segments(const QString& greeting, const QString& body);

}  // namespace mc::messages
