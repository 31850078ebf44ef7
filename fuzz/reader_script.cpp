// The serial port and the protocol's waits replaced for the reply fuzzer: the port is always
// there, every write is taken, every read gets the next piece of the script at once, and the
// fixed pauses take no time. Everything above the port is the library as it ships.
#include "reader_script.h"

#include "transport/serial.h"
#include "transport/timing.h"

#include <algorithm>
#include <cstring>

namespace fuzzreader {

Script &script()
{
    static Script s;
    return s;
}

std::size_t Script::take(std::uint8_t *buf, std::size_t room)
{
    std::size_t n = std::min(room, left());
    if (piece) n = std::min(n, piece);
    std::memcpy(buf, data + pos, n);
    pos += n;
    return n;
}

}  // namespace fuzzreader

namespace tavrik {

using fuzzreader::script;

bool SerialPort::open(const std::string &path, std::uint32_t baud)
{
    path_ = path;
    baud_ = baud;
    fd_ = 0;
    return true;
}

bool SerialPort::reopen()
{
    fd_ = 0;
    return true;
}

void SerialPort::close() { fd_ = -1; }

bool SerialPort::setBaud(std::uint32_t baud)
{
    baud_ = baud;
    return true;
}

void SerialPort::purge() {}

WriteResult SerialPort::write(const std::uint8_t *, std::size_t)
{
    return fd_ < 0 ? WriteResult::Broken : WriteResult::Ok;
}

long SerialPort::receive(std::uint8_t *buf, std::size_t room, const Wait &wait)
{
    if (fd_ < 0) return -1;
    // A reply shorter than awaited is a silent reader to the host.
    if (script().left() == 0 || script().left() < std::min(wait.least, room)) return 0;
    std::size_t got = 0;
    do {
        got += script().take(buf + got, room - got);
    } while (got < wait.least && got < room && script().left());
    return static_cast<long>(got);
}

int SerialPort::waitReadable(int)
{
    if (fd_ < 0) return -1;
    return script().left() ? 1 : 0;
}

int SerialPort::queued() { return fd_ < 0 ? 0 : static_cast<int>(script().left()); }

long SerialPort::read(std::uint8_t *buf, std::size_t room)
{
    if (fd_ < 0) return -1;
    return static_cast<long>(script().take(buf, room));
}

namespace {
int gSilenceLimitMs = 2000;
std::uint64_t gPausedMs = 0;
}  // namespace

void pause(int ms)
{
    if (ms > 0) gPausedMs += static_cast<std::uint64_t>(ms);
}
std::uint64_t pausedMs() { return gPausedMs; }
std::vector<int> recentPauses() { return {}; }
void nap(int) {}
int silenceLimitMs() { return gSilenceLimitMs; }
void setSilenceLimitMs(int ms) { gSilenceLimitMs = ms; }
int unitSettleMs(std::uint32_t) { return 0; }
int blockReadLeadMs(std::uint32_t) { return 0; }
int blockAckWaitMs(std::uint32_t) { return 0; }
int finalBlockWaitMs(std::uint32_t, std::size_t) { return 0; }

}  // namespace tavrik
