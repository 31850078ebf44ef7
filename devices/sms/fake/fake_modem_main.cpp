// membercard-fake-modem: a GSM modem on a pseudo-terminal for trying the SMS windows without
// hardware. Prints the device path, then one line "PDU <AT+CMGS length> <pdu>" per message it is
// given, until it is stopped (Ctrl-C or SIGTERM).
//
//     membercard-fake-modem [--refuse | --refuse-cmgs | --silent] [--byte-by-byte]

#include "fake_modem.h"

#include <csignal>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
volatile std::sig_atomic_t stopped = 0;
void stop(int) { stopped = 1; }
}  // namespace

int main(int argc, char** argv)
{
    mc::sms::FakeModem modem;
    if (modem.devicePath().isEmpty()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--refuse"))
            modem.setMode(mc::sms::FakeModem::Mode::RefuseSend);
        else if (!std::strcmp(argv[i], "--refuse-cmgs"))
            modem.setMode(mc::sms::FakeModem::Mode::RefuseCmgs);
        else if (!std::strcmp(argv[i], "--silent"))
            modem.setMode(mc::sms::FakeModem::Mode::Silent);
        else if (!std::strcmp(argv[i], "--byte-by-byte"))
            modem.setByteByByte(true);
        else {
            std::fprintf(stderr, "usage: membercard-fake-modem [--refuse | --refuse-cmgs | --silent] [--byte-by-byte]\n");
            return 2;
        }
    }
    std::printf("%s\n", modem.devicePath().toLocal8Bit().constData());
    std::fflush(stdout);
    qsizetype shown = 0;
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    while (!stopped) {
        ::usleep(200 * 1000);
        const auto pdus = modem.pdus();
        const auto lengths = modem.cmgsLengths();
        for (; shown < pdus.size(); ++shown)
            std::printf("PDU %03d %s\n", lengths[shown], pdus[shown].constData());
        std::fflush(stdout);
    }
    return 0;
}
