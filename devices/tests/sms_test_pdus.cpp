/*
 * Builds SMS-DELIVER hex strings for the tests and checks PDUs with python3-gammu, a decoder
 * independent of ours. deliverPdu joins a fixed service centre, the first octet, the sender in
 * semi-octets, a fixed timestamp, the length and the user data; ucs2Deliver packs text into that
 * form. gammuDecode pipes the PDUs, one per line, into an embedded Python script and reads back
 * the JSON array it prints. It returns nullopt when the interpreter is absent, exits non-zero or
 * runs past 30 s.
 */
#include "sms_test_pdus.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace mctest {

namespace {

// The Debian package installs the module for the system interpreter only.
const QString python = QStringLiteral("/usr/bin/python3");

// The script splits its input on whitespace, so a PDU must contain none. A PDU that raises gives
// an entry with an empty number and repr of the error as text, which keeps the output aligned one
// entry per input.
const char* decoderScript = R"(
import sys, json
import gammu
out = []
for line in sys.stdin.read().split():
    try:
        d = gammu.DecodePDU(bytes.fromhex(line), SMSC=True)
        # With escaped characters its text runs past the message into old buffer contents
        # after a NUL; the message ends at the NUL (@ comes back as "@", not as NUL).
        text = (d["Text"] or "").split("\0")[0]
        out.append({"number": d["Number"], "text": text, "coding": d["Coding"]})
    except Exception as e:
        out.append({"number": "", "text": repr(e), "coding": ""})
print(json.dumps(out))
)";

// An odd count is padded with F, then each pair is swapped: "12345" becomes "12345F" and then
// "2143F5", as in the submit PDU the tests expect.
QByteArray semiOctets(QString digits)
{
    if (digits.size() % 2)
        digits += QLatin1Char('F');
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        std::swap(digits[i], digits[i + 1]);
    return digits.toLatin1();
}

// For 0 to 255 this gives two upper-case digits, for example 16 gives "10" and 5 gives "05".
QByteArray octet(int v) { return QByteArray::number(v, 16).rightJustified(2, '0').toUpper(); }

}  // namespace

// The sender length octet is the character count of sender, so sender must be digits only. The
// 13-digit centre fills 7 octets, plus the type octet gives the 08 length.
QByteArray deliverPdu(const QString& sender, int dcs, const QByteArray& userData, int udl, bool header)
{
    // Service centre +8613800100500, then DELIVER (04, or 44 with a header), the sender, protocol
    // 00, the coding, 2026-12-13 09:30:15 +08:00, the user data.
    return "0891" + semiOctets(QStringLiteral("8613800100500")) + (header ? "44" : "04") + octet(int(sender.size())) + "91"
           + semiOctets(sender) + "00" + octet(dcs) + "62213190035123" + octet(udl) + userData.toHex().toUpper();
}

QByteArray ucs2Deliver(const QString& sender, const QString& text)
{
    QByteArray data;
    for (const QChar c : text) {
        // High byte first, two octets per UTF-16 unit, so the length passed on is an octet count.
        data += char(c.unicode() >> 8);
        data += char(c.unicode() & 0xFF);
    }
    return deliverPdu(sender, 0x08, data, int(data.size()));
}

std::optional<QList<GammuMessage>> gammuDecode(const QList<QByteArray>& pdus)
{
    if (!QFile::exists(python))
        return std::nullopt;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(decoderScript)});
    p.write(pdus.join('\n') + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    QList<GammuMessage> out;
    // Output that is not a JSON array yields an empty list rather than nullopt; callers comparing
    // sizes catch that.
    for (const auto v : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        const QJsonObject o = v.toObject();
        out << GammuMessage{o[QStringLiteral("number")].toString(), o[QStringLiteral("text")].toString(),
                            o[QStringLiteral("coding")].toString()};
    }
    return out;
}

}  // namespace mctest
