/*
 * Drives a serial modem with AT commands, holding each caller in a local event loop while the
 * answers arrive. readyRead() gathers chunks into buffer_, cuts them into lines at CR or LF, and
 * hands each line to line(). line() sets reply_ for OK or an error, queues +CMTI indexes in
 * announced_, and keeps any other line in lines_. exchange() resets reply_ and lines_, writes one
 * command, and waits a bounded number of timer steps for reply_ to change; initModem(), sendText()
 * and readAnnounced() are all built on it. probeModem() uses a fresh modem for each port and rate.
 */
#include "gsm_modem.h"

#include "utils/serialports.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>

namespace mc::sms {

namespace {

// At most this many announced messages are read in one go, so a modem that keeps announcing
// cannot hold the caller.
constexpr int maxReadsAtOnce = 50;

}  // namespace

GsmModem::GsmModem(QObject* parent) : QObject(parent), port_(new QSerialPort(this))
{
    // readyRead only runs while an event loop turns, such as the one inside exchange().
    connect(port_, &QSerialPort::readyRead, this, &GsmModem::readyRead);
}

GsmModem::~GsmModem() = default;

mc::Done GsmModem::open(const QString& devicePath, int baud, const QString& portName)
{
    // Closing first means a reopen starts with an empty buffer_.
    close();
    port_->setPortName(devicePath);
    // Any setting that fails closes the port again, so a failed open leaves isOpen() false.
    if (!port_->open(QIODevice::ReadWrite) || !port_->setBaudRate(baud) || !port_->setDataBits(QSerialPort::Data8)
        || !port_->setParity(QSerialPort::NoParity) || !port_->setStopBits(QSerialPort::OneStop)) {
        port_->close();
        return mc::Done::failure(QStringLiteral("串口：") + portName + QStringLiteral(" 无法打开"));
    }
    return mc::Done::success();
}

void GsmModem::close()
{
    if (port_->isOpen())
        port_->close();
    // Only the partial line is dropped; announced_ and lines_ are kept.
    buffer_.clear();
}

bool GsmModem::isOpen() const { return port_->isOpen(); }

void GsmModem::send(const QByteArray& text)
{
    port_->write(text);
    port_->flush();
    emit sndMonitor(QString::fromLatin1(text));
}

GsmModem::Reply GsmModem::exchange(const QByteArray& command, int stepMs, int steps, bool prompt)
{
    // Resetting before sending means an answer from an earlier command cannot end this wait.
    reply_ = Reply::None;
    wantPrompt_ = prompt;
    lines_.clear();
    send(command);
    QEventLoop loop;
    QTimer step;
    step.setSingleShot(true);
    step.setTimerType(Qt::PreciseTimer);
    connect(&step, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Every chunk ends with revMonitor, so the loop quits as soon as a chunk completes an answer
    // instead of waiting out the step.
    const auto stopOnReply = connect(this, &GsmModem::revMonitor, &loop, [&] {
        if (reply_ != Reply::None)
            loop.quit();
    });
    // With sendStepMs 2500 and steps 3, the wait is at most 7.5 s; it also stops if the port
    // closes.
    for (int i = 0; i < steps && reply_ == Reply::None && port_->isOpen(); ++i) {
        step.start(stepMs);
        loop.exec();
    }
    disconnect(stopOnReply);
    // Turned off again so that a stray ">" later is not taken as a prompt.
    wantPrompt_ = false;
    return reply_;
}

void GsmModem::readyRead()
{
    const QByteArray chunk = port_->readAll();
    buffer_ += chunk;
    for (;;) {
        // Either CR or LF ends a line, so "OK\r\n" yields "OK" and then an empty piece, which is
        // skipped.
        const auto found = std::find_if(buffer_.cbegin(), buffer_.cend(), [](char c) { return c == '\r' || c == '\n'; });
        const qsizetype end = found == buffer_.cend() ? -1 : found - buffer_.cbegin();
        if (end < 0)
            break;
        const QByteArray text = buffer_.left(end).trimmed();
        buffer_.remove(0, end + 1);
        if (!text.isEmpty())
            line(text);
    }
    // The prompt "> " ends no line.
    if (wantPrompt_ && buffer_.trimmed() == ">") {
        buffer_.clear();
        reply_ = Reply::Prompt;
    }
    // Emitted after parsing, so exchange's handler sees the updated reply_.
    emit revMonitor(QString::fromLatin1(chunk));
}

void GsmModem::line(const QByteArray& text)
{
    if (text.startsWith("+CMTI:")) {
        bool ok = false;
        // The index is taken after the last comma: "+CMTI: \"SM\",3" gives 3. Unparsable or
        // duplicate indexes are ignored.
        const int index = text.mid(text.lastIndexOf(',') + 1).trimmed().toInt(&ok);
        if (ok && !announced_.contains(index))
            announced_ << index;
    } else if (text == "OK") {
        reply_ = Reply::Ok;
    } else if (text == "ERROR" || text.startsWith("+CMS ERROR") || text.startsWith("+CME ERROR")) {
        reply_ = Reply::Error;
    } else {
        lines_ << text;
    }
}

bool GsmModem::initModem()
{
    // Whatever the modem said before (a late reply, a greeting) must not answer our commands.
    port_->clear(QSerialPort::AllDirections);
    port_->readAll();
    buffer_.clear();
    for (const QByteArray& command : {QByteArray("ATE0\r\n"), QByteArray("AT+CMGF=0\r\n"),
                                     QByteArray("AT+CNMI=2,1,0,0,0\r\n"), QByteArray("AT+CMGL=0\r\n"),
                                     QByteArray("AT+CMGL=1\r\n")}) {
        bool acknowledged = false;
        // Only OK counts, so an ERROR is retried too: up to timing_.steps tries of one setupStepMs
        // step each, e.g. 3 × 200 ms. The first command never acknowledged ends the set-up with
        // false.
        for (int i = 0; i < timing_.steps && !acknowledged; ++i)
            acknowledged = exchange(command, timing_.setupStepMs, 1) == Reply::Ok;
        if (!acknowledged)
            return false;
    }
    return true;
}

bool GsmModem::sendText(const QString& number, const QString& text)
{
    lastError_.clear();
    // A refused number or text sets lastError_ from the encoder's message, and nothing is sent.
    const auto pdu = encodeSubmit(number, text, coding_);
    if (!pdu) {
        lastError_ = pdu.message;
        return false;
    }
    lastPdu_ = pdu.value;
    bool ok = false;
    // The command ends in CR alone and waits for the ">" prompt; any other outcome, including
    // silence, skips the body.
    if (exchange("AT+CMGS=" + lastPdu_.cmgsLen.toLatin1() + "\r", timing_.sendStepMs, timing_.steps, true)
        == Reply::Prompt) {
        // Ctrl-Z ends the modem's message entry.
        ok = exchange(lastPdu_.pdu.toLatin1() + "\x1A", timing_.sendStepMs, timing_.steps) == Reply::Ok;
    } else {
        // Leave the modem's message entry if it opened it after all.
        send("\x1B");
    }
    // The last exchange's reply_ tells a refusal apart from silence.
    if (!ok && lastError_.isEmpty())
        lastError_ = reply_ == Reply::Error ? QStringLiteral("短信设备拒绝发送") : QStringLiteral("短信设备没有应答");
    // Runs whether or not the send succeeded, so a +CMTI that arrived between the prompt and the
    // OK is read now.
    readAnnounced();
    return ok;
}

bool GsmModem::tryTwice(const QByteArray& command, const QString& failure)
{
    // Each try waits the full send timing, so two silent tries take up to 2 × steps × sendStepMs.
    for (int i = 0; i < 2; ++i)
        if (exchange(command, timing_.sendStepMs, timing_.steps) == Reply::Ok)
            return true;
    emit sndMonitor(failure);
    return false;
}

void GsmModem::readAnnounced()
{
    // Indexes are taken from the front, oldest first, at most maxReadsAtOnce per call; any left
    // over stay queued for the next call.
    for (int reads = 0; reads < maxReadsAtOnce && !announced_.isEmpty() && port_->isOpen(); ++reads) {
        const int index = announced_.takeFirst();
        const QByteArray at = QByteArray::number(index);
        // The index is already off announced_, so a failed read is neither retried nor deleted.
        if (!tryTwice("AT+CMGR=" + at + "\r", QStringLiteral("AT+CMGR发送错误")))
            continue;
        // lines_ holds this exchange's non-reply lines: the +CMGR header and the PDU line after
        // it.
        const QList<QByteArray> read = lines_;
        for (qsizetype i = 0; i + 1 < read.size(); ++i)
            if (read[i].startsWith("+CMGR:")) {
                // A PDU that does not decode emits nothing, but is still deleted when
                // deleteAfterRead_ is set.
                if (const auto message = decodeDeliver(QString::fromLatin1(read[i + 1])))
                    emit received(*message, index);
                break;
            }
        if (deleteAfterRead_)
            tryTwice("AT+CMGD=" + at + "\r", QStringLiteral("AT+CMGD发送错误"));
    }
}

std::optional<FoundModem> probeModem(const QStringList& ports, const QList<int>& rates, const ModemTiming& timing,
                                     const std::function<void(const QString& port, int baud)>& attempt)
{
    for (const QString& port : ports) {
        // Ports that do not map to a positive number are skipped.
        const int n = comNumber(port);
        if (n <= 0)
            continue;
        for (const int baud : rates) {
            if (attempt)
                attempt(port, baud);
            // A fresh modem for each try, so no buffer, reply or announcement carries over from
            // the last port or rate.
            GsmModem modem;
            modem.setTiming(timing);
            if (modem.open(comDevicePath(n), baud, port).ok && modem.initModem())
                return FoundModem{port, baud};
        }
    }
    return std::nullopt;
}

}  // namespace mc::sms
