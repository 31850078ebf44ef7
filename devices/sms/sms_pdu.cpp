/*
 * Builds SMS-SUBMIT PDUs and parses SMS-DELIVER PDUs, both as hex strings for the modem's PDU
 * mode. encodeSubmit() checks the number, then turns the text into user data in the chosen coding:
 * 7-bit septets packed by pack(), raw UTF-8 octets, or big-endian UCS-2 pairs. It then wraps that
 * data in the header fields. decodeDeliver() works the other way through a bounds-checked Reader,
 * returning nullopt on any short, malformed or oversized field rather than reading past the data.
 * capacity() gives the one-PDU limits that both directions check.
 */
#include "sms_pdu.h"

#include <QByteArray>
#include <QList>

namespace mc::sms {

namespace {

const QString numberRefused = QStringLiteral("目标号码无效");
const QString tooLong = QStringLiteral("短信内容超过一条短信的长度");

// The GSM 03.38 default alphabet; 0x1B is the escape to the extension table.
const char16_t gsmBasic[128] = {
    u'@', u'£', u'$', u'¥', u'è', u'é', u'ù', u'ì', u'ò', u'Ç', u'\n', u'Ø', u'ø', u'\r', u'Å', u'å',
    u'Δ', u'_', u'Φ', u'Γ', u'Λ', u'Ω', u'Π', u'Ψ', u'Σ', u'Θ', u'Ξ', 0x1B, u'Æ', u'æ', u'ß', u'É',
    u' ', u'!', u'"', u'#', u'¤', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'¡', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'Ä', u'Ö', u'Ñ', u'Ü', u'§',
    u'¿', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'ä', u'ö', u'ñ', u'ü', u'à'};

struct Extension {
    char16_t ch;
    quint8 code;
};
const Extension gsmExtension[] = {{u'\f', 0x0A}, {u'^', 0x14}, {u'{', 0x28}, {u'}', 0x29}, {u'\\', 0x2F},
                                  {u'[', 0x3C},  {u'~', 0x3D}, {u']', 0x3E}, {u'|', 0x40}, {u'€', 0x65}};

// The septets of `text`, or nullopt when a character is not in the alphabet.
std::optional<QList<quint8>> toSeptets(const QString& text)
{
    // Each character is looked up in the basic table first, skipping the escape slot, and then in
    // the extension table, which costs two septets. So "€" becomes 0x1B, 0x65 and counts twice
    // against the 160 limit.
    QList<quint8> out;
    for (const QChar c : text) {
        bool found = false;
        for (int i = 0; i < 128 && !found; ++i)
            if (i != 0x1B && gsmBasic[i] == c.unicode()) {
                out << quint8(i);
                found = true;
            }
        for (const Extension& e : gsmExtension)
            if (!found && e.ch == c.unicode()) {
                out << 0x1B << e.code;
                found = true;
            }
        if (!found)
            return std::nullopt;
    }
    return out;
}

QString fromSeptets(const QList<quint8>& septets)
{
    QString out;
    for (qsizetype i = 0; i < septets.size(); ++i) {
        // Masking to 7 bits keeps every septet within the 128-entry table.
        const quint8 s = septets[i] & 0x7F;
        if (s != 0x1B) {
            out += QChar(gsmBasic[s]);
            continue;
        }
        // A trailing escape with nothing after it is dropped.
        if (++i >= septets.size())
            break;
        QChar c(u' ');  // an unknown extension shows as a space, as phones do
        for (const Extension& e : gsmExtension)
            if (e.code == septets[i])
                c = QChar(e.ch);
        out += c;
    }
    return out;
}

QByteArray pack(const QList<quint8>& septets)
{
    QByteArray out;
    // acc holds bits not yet written: each septet goes above them, and whole bytes come off the
    // bottom. For septets 0x41, 0x42, acc becomes 0x2141 with 14 bits, giving 0x41 and leaving
    // 0x21 with 6 bits.
    int bits = 0;
    quint32 acc = 0;
    for (const quint8 s : septets) {
        acc |= quint32(s & 0x7F) << bits;
        bits += 7;
        while (bits >= 8) {
            out += char(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    }
    // The leftover bits fill a last byte padded with zeros: 0x21 in the example above, so "AB"
    // packs to 41 21.
    if (bits > 0)
        out += char(acc & 0xFF);
    return out;
}

// Septets `first`..`first + count` of packed user data; nullopt when the data is too short.
std::optional<QList<quint8>> unpack(const QByteArray& data, int first, int count)
{
    // Septet i starts at bit 7i. When the shift is more than 1 it spans two bytes. Septet 1, for
    // example, is byte 0 shifted right 7, joined with byte 1 shifted left 1.
    QList<quint8> out;
    for (int i = first; i < first + count; ++i) {
        const int bit = i * 7;
        const int byte = bit / 8;
        const int shift = bit % 8;
        if (byte >= data.size())
            return std::nullopt;
        quint32 v = quint8(data[byte]) >> shift;
        if (shift > 1) {
            if (byte + 1 >= data.size())
                return std::nullopt;
            v |= quint32(quint8(data[byte + 1])) << (8 - shift);
        }
        out << quint8(v & 0x7F);
    }
    return out;
}

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QString hexOctet(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

// Semi-octets: digit pairs swapped, an odd count padded with F.
QString swapped(QString digits)
{
    // For example, "12345" is padded to "12345F" and swapped to "2143F5".
    if (digits.size() % 2)
        digits += QLatin1Char('F');
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        std::swap(digits[i], digits[i + 1]);
    return digits;
}

// Reads a received PDU front to back; every read checks what is left.
class Reader {
public:
    explicit Reader(QByteArray bytes) : b_(std::move(bytes)) {}
    std::optional<quint8> octet()
    {
        // Every read past the end gives nullopt instead of touching memory outside b_.
        if (pos_ >= b_.size())
            return std::nullopt;
        return quint8(b_[pos_++]);
    }
    std::optional<QByteArray> take(int n)
    {
        // A negative or oversized count is refused without moving pos_.
        if (n < 0 || n > b_.size() - pos_)
            return std::nullopt;
        QByteArray out = b_.mid(pos_, n);
        pos_ += n;
        return out;
    }

private:
    QByteArray b_;
    qsizetype pos_ = 0;
};

// Semi-octet digits back in order; the F padding and anything that is not a digit dropped.
QString digitsOf(const QByteArray& octets)
{
    QString out;
    for (const char c : octets) {
        // The low nibble comes first, then the high one; values above 9, such as the F padding,
        // are dropped.
        for (const int v : {quint8(c) & 0x0F, quint8(c) >> 4})
            if (v <= 9)
                out += QChar(u'0' + v);
    }
    return out;
}

std::optional<QDateTime> timeStamp(const QByteArray& o)
{
    // The nibbles are swapped: octet 0x52 reads as 25.
    auto bcd = [&](int i) { return (quint8(o[i]) & 0x0F) * 10 + (quint8(o[i]) >> 4); };
    // Years are taken as 2000 plus the two digits; an invalid date or time refuses the whole PDU.
    const QDate date(2000 + bcd(0), bcd(1), bcd(2));
    const QTime time(bcd(3), bcd(4), bcd(5));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The zone in quarter hours; bit 3 of the first digit is the sign.
    const quint8 z = quint8(o[6]);
    // For example, 0x23 gives 3×10+2 = 32 quarters = +8 h, while 0x2B has the sign bit set and
    // gives −8 h.
    const int quarters = (z & 0x07) * 10 + (z >> 4);
    const int offset = ((z & 0x08) ? -1 : 1) * quarters * 15 * 60;
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

Coding codingOf(quint8 dcs)
{
    // The general groups 00xx/01xx and the data group Fx say the alphabet in bits 3–2 and bit 2;
    // the message-waiting groups are 7-bit except the UCS-2 one (Ex).
    const int group = dcs >> 4;
    // For example, 0x00 gives 7-bit, 0x04 gives 8-bit and 0x08 gives UCS-2; alphabet value 3 falls
    // back to 7-bit.
    if (group <= 7) {
        const int alphabet = (dcs >> 2) & 3;
        return alphabet == 1 ? Coding::Bit8 : alphabet == 2 ? Coding::Ucs2 : Coding::Bit7;
    }
    // For example, 0xF4 gives 8-bit and 0xF0 gives 7-bit.
    if (group == 0xF)
        return (dcs & 0x04) ? Coding::Bit8 : Coding::Bit7;
    if (group == 0xE)
        return Coding::Ucs2;
    // Groups 8 to D all read as 7-bit.
    return Coding::Bit7;
}

}  // namespace

int capacity(Coding coding)
{
    switch (coding) {
    case Coding::Bit7: return 160;
    case Coding::Bit8: return 140;
    case Coding::Ucs2: return 70;
    }
    // Reached only for a value outside the three listed, which then has no room.
    return 0;
}

mc::Result<SubmitPdu> encodeSubmit(const QString& number, const QString& text, Coding coding)
{
    // A leading "+" and then "86" are removed, so "+8612345" and "8612345" both become "12345".
    QString digits = number.trimmed();
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    if (digits.startsWith(QStringLiteral("86")))
        digits.remove(0, 2);
    // What is left must be 1 to 20 plain digits; spaces, dashes or letters are refused with
    // numberRefused.
    if (digits.isEmpty() || digits.size() > 20
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return mc::Result<SubmitPdu>::failure(numberRefused);

    QString dcs;
    int udl = 0;
    QByteArray ud;
    switch (coding) {
    case Coding::Bit7: {
        const auto septets = toSeptets(text);
        if (!septets)
            return mc::Result<SubmitPdu>::failure(QStringLiteral("短信内容含有7位编码不能发送的字符"));
        // The limit is checked after extension characters have doubled, so it counts septets, not
        // characters.
        if (septets->size() > capacity(coding))
            return mc::Result<SubmitPdu>::failure(tooLong);
        dcs = QStringLiteral("00");
        // For 7-bit the length is in septets; for the other codings it is in octets.
        udl = int(septets->size());
        ud = pack(*septets);
        break;
    }
    case Coding::Bit8:
        // The limit is on UTF-8 bytes: 46 three-byte characters (138 bytes) fit, while 47 (141
        // bytes) are refused.
        ud = text.toUtf8();
        if (ud.size() > capacity(coding))
            return mc::Result<SubmitPdu>::failure(tooLong);
        dcs = QStringLiteral("04");
        udl = int(ud.size());
        break;
    case Coding::Ucs2:
        // The limit counts UTF-16 units, so 70 fill 140 octets, and a character outside the BMP
        // counts as two.
        if (text.size() > capacity(coding))
            return mc::Result<SubmitPdu>::failure(tooLong);
        // Each unit is written high byte first.
        for (const QChar c : text) {
            ud += char(c.unicode() >> 8);
            ud += char(c.unicode() & 0xFF);
        }
        dcs = QStringLiteral("08");
        udl = int(ud.size());
        break;
    }

    // No service centre (00), SMS-SUBMIT with a relative validity (11), reference 00, the
    // destination, protocol 00, the coding, validity 00, the user-data length and data.
    const QString tpdu = QStringLiteral("1100") + hexOctet(int(digits.size())) + QStringLiteral("91")
                         + swapped(digits) + QStringLiteral("00") + dcs + QStringLiteral("00") + hexOctet(udl)
                         + hex(ud);
    SubmitPdu out;
    // The leading "00" leaves the service centre to the modem. cmgsLen counts only the TPDU's
    // octets, padded to three digits: a TPDU of 46 hex characters gives "023". The address length
    // written into the TPDU is its digit count, e.g. 0B for 11 digits.
    out.pdu = QStringLiteral("00") + tpdu;
    out.cmgsLen = QStringLiteral("%1").arg(tpdu.size() / 2, 3, 10, QLatin1Char('0'));
    return mc::Result<SubmitPdu>::success(out);
}

std::optional<Delivered> decodeDeliver(const QString& pdu)
{
    const QString trimmed = pdu.trimmed();
    // Odd lengths and non-hex characters are refused, so fromHex sees only whole hex pairs.
    if (trimmed.size() % 2)
        return std::nullopt;
    for (const QChar c : trimmed)
        if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F)
            return std::nullopt;
    Reader r(QByteArray::fromHex(trimmed.toLatin1()));
    Delivered d;

    const auto scLen = r.octet();
    if (!scLen)
        return std::nullopt;
    // The service-centre length covers its type octet, which mid(1) skips before reading the
    // digits.
    if (*scLen > 0) {
        const auto sc = r.take(*scLen);
        if (!sc)
            return std::nullopt;
        d.serviceCentre = digitsOf(sc->mid(1));
    }

    const auto first = r.octet();
    // The two low bits must be zero (SMS-DELIVER); bit 0x40 says the user data begins with a
    // header.
    if (!first || (*first & 0x03) != 0)  // SMS-DELIVER only
        return std::nullopt;
    const bool hasHeader = *first & 0x40;

    const auto senderDigits = r.octet();
    const auto senderType = r.octet();
    if (!senderDigits || !senderType)
        return std::nullopt;
    // The sender length is in digits, so (n+1)/2 octets are read: 11 digits take 6 octets.
    const auto sender = r.take((*senderDigits + 1) / 2);
    if (!sender)
        return std::nullopt;
    if ((*senderType & 0x70) == 0x50) {  // alphanumeric: 7-bit packed, the length in semi-octets
        // For example, a length of 14 semi-octets is 56 bits, which is 8 septets.
        const auto septets = unpack(*sender, 0, *senderDigits * 4 / 7);
        if (!septets)
            return std::nullopt;
        d.sender = fromSeptets(*septets);
    } else {
        d.sender = digitsOf(*sender);
    }

    const auto pid = r.octet();
    const auto dcs = r.octet();
    const auto stamp = r.take(7);
    const auto udl = r.octet();
    if (!pid || !dcs || !stamp || !udl)
        return std::nullopt;
    d.coding = codingOf(*dcs);
    // A longer user data length than one PDU carries (160 septets, 140 octets) is damage, not
    // a message: reading on would take whatever follows as its text.
    if (*udl > (d.coding == Coding::Bit7 ? capacity(Coding::Bit7) : 140))
        return std::nullopt;
    const auto time = timeStamp(*stamp);
    if (!time)
        return std::nullopt;
    d.time = *time;

    if (d.coding == Coding::Bit7) {
        // (udl×7+7)/8 octets carry udl septets: 160 take 140, and 5 take 5.
        const auto data = r.take((*udl * 7 + 7) / 8);
        if (!data)
            return std::nullopt;
        int skip = 0;  // the header, rounded up to whole septets
        if (hasHeader) {
            if (data->isEmpty())
                return std::nullopt;
            // The header's bytes, including its length byte, are counted in bits and rounded up to
            // septets. A header length of 5 gives 6 octets, 48 bits, and so 7 septets to skip,
            // fill bits included.
            skip = ((quint8(data->at(0)) + 1) * 8 + 6) / 7;
            // A header longer than the message itself is refused.
            if (skip > *udl)
                return std::nullopt;
        }
        const auto septets = unpack(*data, skip, *udl - skip);
        if (!septets)
            return std::nullopt;
        d.text = fromSeptets(*septets);
        return d;
    }

    // For 8-bit and UCS-2, udl counts octets.
    auto data = r.take(*udl);
    if (!data)
        return std::nullopt;
    if (hasHeader) {
        // The header, including its length byte, must fit inside the user data.
        if (data->isEmpty() || quint8(data->at(0)) + 1 > data->size())
            return std::nullopt;
        data->remove(0, quint8(data->at(0)) + 1);
    }
    if (d.coding == Coding::Bit8) {
        d.text = QString::fromUtf8(*data);
    } else {
        // Pairs are read high byte first; an odd trailing byte is ignored.
        for (qsizetype i = 0; i + 1 < data->size(); i += 2)
            d.text += QChar(char16_t((quint8(data->at(i)) << 8) | quint8(data->at(i + 1))));
    }
    return d;
}

}  // namespace mc::sms
