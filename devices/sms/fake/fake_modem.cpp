/*
 * Plays a GSM modem on a pseudo-terminal. The constructor opens the master side, opens the slave
 * once, and starts run() on its own thread. run() polls the master, collects bytes in input_, and
 * splits them in one of two ways: command lines ending in CR, or, after AT+CMGS, a message body
 * ending in Ctrl-Z (0x1A) or dropped on Esc (0x1B). command() records each line and answers
 * through reply(), which announce() and say() also call from the caller's thread. The mutex guards
 * the recorded lists and the stored messages; only the worker thread touches input_, inMessage_
 * and pendingLength_.
 */
#include "fake_modem.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace mc::sms {

FakeModem::FakeModem()
{
    // If any of these steps fails, path_ stays empty and no thread starts, so devicePath() reports
    // the failure and the destructor finds nothing to join.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        return;
    path_ = QString::fromLocal8Bit(ptsname(master_));
    // The slave is set raw so the terminal layer neither echoes nor translates CR and LF between
    // the program and this fake.
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave_ >= 0 && tcgetattr(slave_, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    thread_ = std::thread([this] { run(); });
}

FakeModem::~FakeModem()
{
    // run() checks stop_ after every poll, which times out within 20 ms, so the join returns
    // quickly; the descriptors are closed only once the thread has stopped reading them.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

void FakeModem::announceDuringNextSend(int index, const QByteArray& deliverPdu)
{
    std::lock_guard lock(mutex_);
    // The message is stored now but announced only when run() finishes the next PDU. A second call
    // before that send replaces the index, while both messages stay stored.
    stored_[index] = deliverPdu;
    duringSendIndex_ = index;
}

void FakeModem::announce(int index, const QByteArray& deliverPdu)
{
    {
        std::lock_guard lock(mutex_);
        stored_[index] = deliverPdu;
    }
    reply("\r\n+CMTI: \"SM\"," + QByteArray::number(index) + "\r\n");
}

void FakeModem::say(const QByteArray& text) { reply(text); }

QList<QByteArray> FakeModem::pdus() const
{
    std::lock_guard lock(mutex_);
    return pdus_;
}

QList<int> FakeModem::cmgsLengths() const
{
    std::lock_guard lock(mutex_);
    return lengths_;
}

QList<QByteArray> FakeModem::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

QList<int> FakeModem::storedIndexes() const
{
    std::lock_guard lock(mutex_);
    return stored_.keys();
}

void FakeModem::reply(const QByteArray& text)
{
    // Silent mode also drops the unasked writes from announce() and say().
    if (mode_ == Mode::Silent)
        return;
    if (!byteByByte_) {
        [[maybe_unused]] const auto n = ::write(master_, text.constData(), size_t(text.size()));
        return;
    }
    // Each byte waits to drain before the next, so the program's reads see the reply split into
    // many small chunks.
    for (const char c : text) {
        [[maybe_unused]] const auto n = ::write(master_, &c, 1);
        tcdrain(master_);
    }
}

void FakeModem::run()
{
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) {
            continue;
        }
        char buf[512];
        const auto n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            continue;
        input_.append(buf, n);
        for (;;) {
            if (inMessage_) {
                const qsizetype end = input_.indexOf('\x1A');
                const qsizetype cancel = input_.indexOf('\x1B');
                // An Esc before any Ctrl-Z cancels the message: everything up to and including it
                // is dropped, with no recording and no reply.
                if (cancel >= 0 && (end < 0 || cancel < end)) {
                    input_.remove(0, cancel + 1);
                    inMessage_ = false;
                    continue;
                }
                if (end < 0)
                    break;
                // Trimming keeps the CR/LF around the hex out of the recorded PDU.
                const QByteArray pdu = input_.left(end).trimmed();
                input_.remove(0, end + 1);
                inMessage_ = false;
                int announceIndex = 0;
                qsizetype count = 0;
                {
                    std::lock_guard lock(mutex_);
                    pdus_ << pdu;
                    count = pdus_.size();
                    lengths_ << pendingLength_;
                    // The swap takes the pending index and resets it to zero in one step under the
                    // lock, so each announceDuringNextSend() serves exactly one send; an index of
                    // 0 means none.
                    std::swap(announceIndex, duringSendIndex_);
                }
                if (announceIndex)
                    reply("\r\n+CMTI: \"SM\"," + QByteArray::number(announceIndex) + "\r\n");
                // The +CMGS reference is the number of PDUs received so far, for example 1 for the
                // first. In RefuseSend mode the PDU is still recorded.
                reply(mode_ == Mode::RefuseSend ? QByteArray("\r\n+CMS ERROR: 500\r\n")
                                                : "\r\n+CMGS: " + QByteArray::number(count) + "\r\n\r\nOK\r\n");
                continue;
            }
            // Lines end at CR. A following LF stays in input_ and is trimmed off the next line, so
            // "ATE0\r\n" leaves "\n", which becomes empty.
            const qsizetype end = input_.indexOf('\r');
            if (end < 0)
                break;
            QByteArray line = input_.left(end).trimmed();
            input_.remove(0, end + 1);
            // Like a modem, look for "AT": a stray escape or noise before it is not a command.
            if (const qsizetype at = line.toUpper().indexOf("AT"); at > 0)
                line.remove(0, at);
            if (!line.isEmpty())
                command(line);
        }
    }
}

void FakeModem::command(const QByteArray& text)
{
    {
        std::lock_guard lock(mutex_);
        // Every line is recorded, including those answered with ERROR.
        commands_ << text;
    }
    const QByteArray upper = text.toUpper();
    // No prompt is given, so inMessage_ stays false and no message body is expected.
    if (upper.startsWith("AT+CMGS=") && mode_ == Mode::RefuseCmgs) {
        reply("\r\nERROR\r\n");
        return;
    }
    if (upper.startsWith("AT+CMGS=")) {
        // The length follows the 8-character prefix: "AT+CMGS=023" gives 23, which is recorded
        // alongside the PDU.
        pendingLength_ = upper.mid(8).toInt();
        inMessage_ = true;
        reply("\r\n> ");
        return;
    }
    if (upper.startsWith("AT+CMGR=") || upper.startsWith("AT+CMGD=")) {
        // Both prefixes are 8 characters long, so the index starts at the same place for either.
        const int index = upper.mid(8).toInt();
        std::lock_guard lock(mutex_);
        if (!stored_.contains(index)) {
            reply("\r\nERROR\r\n");
        } else if (upper.startsWith("AT+CMGR=")) {
            const QByteArray pdu = stored_[index];
            // The length field is the stored hex string halved to octets, less one: a 40-character
            // PDU reports 19.
            reply("\r\n+CMGR: 0,," + QByteArray::number(pdu.size() / 2 - 1) + "\r\n" + pdu + "\r\n\r\nOK\r\n");
        } else {
            stored_.remove(index);
            reply("\r\nOK\r\n");
        }
        return;
    }
    // The set-up commands sent by GsmModem::initModem all get OK; AT+CMGL lists nothing.
    if (upper == "ATE0" || upper == "AT" || upper.startsWith("AT+CMGF=") || upper.startsWith("AT+CNMI=")
        || upper.startsWith("AT+CMGL=")) {
        reply("\r\nOK\r\n");
        return;
    }
    reply("\r\nERROR\r\n");
}

}  // namespace mc::sms
