// The SMS-DELIVER decoder on whatever a modem might report: any text gives a message or
// nothing, and a message never holds more than one PDU can carry.
#include "sms_pdu.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString pdu = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto m = mc::sms::decodeDeliver(pdu)) {
        if (m->text.size() > 160)
            std::abort();
    }
    return 0;
}
