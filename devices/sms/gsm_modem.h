#pragma once
// A GSM modem on a serial port, driven with AT commands in PDU mode: the set-up, sending one
// message, and reading (and deleting) the messages it announces with "+CMTI".
//
// Every wait is a bounded number of steps during which events are processed, so a window's
// buttons keep working and a silent modem ends the call with false. Replies are matched on
// whole lines, whatever chunks the port delivers them in.

#include "sms_pdu.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSerialPort;

namespace mc::sms {

struct ModemTiming {
    int setupStepMs = 200;  // one try of a set-up command
    int sendStepMs = 2500;  // one step of waiting for ">" or for the "OK" after the message
    int steps = 3;          // steps for each of those waits, and tries of each set-up command
};

class GsmModem : public QObject {
    Q_OBJECT
public:
    explicit GsmModem(QObject* parent = nullptr);
    ~GsmModem() override;

    void setTiming(const ModemTiming& timing) { timing_ = timing; }
    void setDeleteAfterRead(bool on) { deleteAfterRead_ = on; }
    void setCoding(Coding coding) { coding_ = coding; }

    // Opens the device at `baud`, 8 data bits, no parity, one stop bit. Refused with
    // "串口：" + `portName` + " 无法打开".
    mc::Done open(const QString& devicePath, int baud, const QString& portName);
    void close();
    bool isOpen() const;

    // Drops whatever the modem said before, then ATE0, AT+CMGF=0, AT+CNMI=2,1,0,0,0, AT+CMGL=0,
    // AT+CMGL=1, each tried up to `steps` times. False when one is never acknowledged.
    bool initModem();
    // Sends one message (one PDU: the caller splits long texts). True when the modem answered
    // "OK" after the message; false on a refused number or text (lastError), "ERROR" or silence.
    // Messages announced meanwhile are read afterwards.
    bool sendText(const QString& number, const QString& text);
    // Reads every message announced so far, oldest first, and deletes it when asked to.
    void readAnnounced();

    const SubmitPdu& lastPdu() const { return lastPdu_; }
    const QString& lastError() const { return lastError_; }
    int announcedCount() const { return int(announced_.size()); }

signals:
    void received(const mc::sms::Delivered& message, int index);
    void revMonitor(const QString& text);  // every chunk the modem sent
    void sndMonitor(const QString& text);  // every command sent, and the read and delete failures

private:
    enum class Reply { None, Ok, Error, Prompt };

    void send(const QByteArray& text);
    // Sends `command` and waits up to `steps` × `stepMs` for "OK"/"ERROR" (or ">").
    Reply exchange(const QByteArray& command, int stepMs, int steps, bool prompt = false);
    bool tryTwice(const QByteArray& command, const QString& failure);
    void readyRead();
    void line(const QByteArray& text);

    QSerialPort* port_;
    ModemTiming timing_;
    Coding coding_ = Coding::Ucs2;
    bool deleteAfterRead_ = false;
    QByteArray buffer_;
    Reply reply_ = Reply::None;
    bool wantPrompt_ = false;
    QList<QByteArray> lines_;  // lines other than the replies since the last command
    QList<int> announced_;
    SubmitPdu lastPdu_;
    QString lastError_;
};

struct FoundModem {
    QString port;  // "COM3"
    int baud = 0;
};
// Looks for a modem that answers the set-up: each port in turn ("COM1" …, mapped to its device)
// at each rate, `attempt` told of every try before it is made. The first that answers, or nothing.
std::optional<FoundModem> probeModem(const QStringList& ports, const QList<int>& rates, const ModemTiming& timing,
                                     const std::function<void(const QString& port, int baud)>& attempt = {});

}  // namespace mc::sms
