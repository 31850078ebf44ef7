// sms-decode: a received message as a modem reports it (SMS-DELIVER in hexadecimal) → its fields.

#include "command.h"
#include "sms_pdu.h"

namespace mc::cli {

namespace {

QString codingName(sms::Coding c)
{
    switch (c) {
    case sms::Coding::Bit7: return QStringLiteral("7bit");
    case sms::Coding::Bit8: return QStringLiteral("8bit");
    case sms::Coding::Ucs2: return QStringLiteral("ucs2");
    }
    return {};
}

Output decode(const Input& input, const Session&, const QSqlDatabase&)
{
    const auto m = sms::decodeDeliver(input.text(QStringLiteral("pdu")));
    if (!m)
        return Output::failure(QStringLiteral("无法解析该短信"), QStringLiteral("pdu"));
    return Output::success({{QStringLiteral("servicecentre"), m->serviceCentre},
                            {QStringLiteral("sender"), m->sender},
                            {QStringLiteral("time"), m->time.toString(Qt::ISODate)},
                            {QStringLiteral("coding"), codingName(m->coding)},
                            {QStringLiteral("text"), m->text}});
}

const Registration registration{{
    QStringLiteral("sms-decode"),
    QStringLiteral("N9"),  // 会员管理, where messages are sent from
    {{QStringLiteral("pdu"), KeyType::Text, true}},
    {},
    decode,
}};

}  // namespace

}  // namespace mc::cli
