#pragma once
// Short messages in PDU form: the SMS-SUBMIT a modem is given in PDU mode, and the SMS-DELIVER
// it reports for a received message. Text goes as UCS-2 (what the program sends), 8-bit or the
// GSM 7-bit default alphabet.

#include "result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mc::sms {

enum class Coding { Bit7, Bit8, Ucs2 };

// The most characters one PDU holds in a coding: 160 septets, 140 octets, 70 UTF-16 units.
int capacity(Coding coding);

struct SubmitPdu {
    QString pdu;      // upper-case hexadecimal, beginning "00" (the modem's stored service centre)
    QString cmgsLen;  // the AT+CMGS argument: octets after the service-centre part, three digits
};

// The number loses a leading "+" and "86". Refused: no digits left or a character that is not a
// digit ("目标号码无效"); a text one PDU cannot hold ("短信内容超过一条短信的长度") — the caller
// splits long texts, nothing is cut here; 7-bit text with a character outside the GSM alphabet.
mc::Result<SubmitPdu> encodeSubmit(const QString& number, const QString& text, Coding coding = Coding::Ucs2);

struct Delivered {
    QString serviceCentre;
    QString sender;
    QDateTime time;  // with the zone the PDU gives
    Coding coding = Coding::Ucs2;
    QString text;    // 8-bit data is read as UTF-8, as encodeSubmit writes it
};

// Any input, however short or malformed, gives nullopt rather than reading past its end.
std::optional<Delivered> decodeDeliver(const QString& pdu);

}  // namespace mc::sms
