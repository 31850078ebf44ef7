#pragma once
// A GSM modem played on a pseudo-terminal, for the tests and for trying the SMS windows without
// hardware. It answers the AT dialogue in PDU mode, records every message it is given, and can
// refuse a send, stay silent, or announce an incoming message. It runs on its own thread.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace mc::sms {

class FakeModem {
public:
    enum class Mode {
        Normal,
        RefuseSend,  // "+CMS ERROR" after the message
        RefuseCmgs,  // "ERROR" to AT+CMGS, no prompt
        Silent,      // reads everything, answers nothing
    };

    FakeModem();
    ~FakeModem();
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    // The device the program opens (/dev/pts/N); empty when no pseudo-terminal could be made.
    QString devicePath() const { return path_; }

    void setMode(Mode mode) { mode_ = mode; }
    // Every reply is written one byte at a time, as a slow line would deliver it.
    void setByteByByte(bool on) { byteByByte_ = on; }
    // The next send announces this stored message ("+CMTI") between the prompt and its "OK".
    void announceDuringNextSend(int index, const QByteArray& deliverPdu);
    // Stores a received message and announces it now.
    void announce(int index, const QByteArray& deliverPdu);
    // Writes `text` now, unasked (a late reply, a greeting left for the program to find).
    void say(const QByteArray& text);

    // What the program sent: the PDUs given after AT+CMGS with their length arguments, every
    // command line, and the messages still stored.
    QList<QByteArray> pdus() const;
    QList<int> cmgsLengths() const;
    QList<QByteArray> commands() const;
    QList<int> storedIndexes() const;

private:
    void run();
    void reply(const QByteArray& text);
    void command(const QByteArray& text);

    int master_ = -1;
    int slave_ = -1;  // kept open so the line stays up between the program's opens
    QString path_;
    std::atomic<Mode> mode_{Mode::Normal};
    std::atomic<bool> byteByByte_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QByteArray input_;
    bool inMessage_ = false;
    int pendingLength_ = 0;
    QList<QByteArray> pdus_;
    QList<int> lengths_;
    QList<QByteArray> commands_;
    QMap<int, QByteArray> stored_;
    int duringSendIndex_ = 0;
    std::thread thread_;
};

}  // namespace mc::sms
