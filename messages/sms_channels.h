#pragma once
// The two ways a message leaves: the GSM modem on the port of the settings, and the gateway
// library loaded from the path in the settings.

#include "gsm_modem.h"
#include "sms_send.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace mc::messages {

class ModemChannel : public SmsChannel {
public:
    // Opens the port ("COM3", mapped to its device) and sets the modem up. Refused:
    // "请先在系统设置中设置串口号", "串口：COM3 无法打开", "未能监测到短信设备，请检查设置".
    static mc::Result<std::shared_ptr<ModemChannel>> open(const QString& portName, int baud,
                                                          const mc::sms::ModemTiming& timing = {});
    Outcome send(const QString& mobile, const QString& text) override;
    QString lastMessage() const override { return modem_.lastError(); }
    mc::sms::GsmModem& modem() { return modem_; }

private:
    mc::sms::GsmModem modem_;
};

class GatewayChannel : public SmsChannel {
public:
    ~GatewayChannel() override;
    // Loads the library; refused with "无法加载短信网关程序：" + path.
    static mc::Result<std::shared_ptr<GatewayChannel>> load(const QString& libraryPath, const QString& configFile);
    QStringList gateways() const;
    void setLogin(const QString& gateway, const QString& account, const QString& password);
    Outcome send(const QString& mobile, const QString& text) override;
    QString lastMessage() const override { return lastMessage_; }

private:
    void* handle_ = nullptr;
    const char* (*list_)() = nullptr;
    int (*send_)(const char*, const char*, const char*, const char*, const char*, const char*, const char*) = nullptr;
    QString gateway_, account_, password_;
    QString lastMessage_;
};

// The settings of section `smsset` of sysset.ini.
struct SmsSettings {
    bool web = false;   // smswebfs: through the gateway
    QString port;       // smsport
    int baud = 9600;    // smssv
    QString gateway;    // smswg
    QString account;    // loadzh
    QString password;   // loadmm, decoded
    QString library;    // smsdll: the gateway library; the shipped one beside the program by default
};
SmsSettings readSmsSettings();

// The gateways the library of the settings offers; empty when it cannot be loaded.
QStringList gatewayNames();

// The window's message for a gateway result code.
QString gatewayMessage(int code);

}  // namespace mc::messages
