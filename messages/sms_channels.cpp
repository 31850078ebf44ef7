/*
 * Implements the two SmsChannel kinds. ModemChannel wraps a GsmModem opened on the device that a
 * "COMn" name maps to. GatewayChannel loads a shared library with dlopen and calls its C functions
 * GetGatewayList and SendSms, and SetConfigFile when the library has it. readSmsSettings gathers
 * the smsset section, which chooses the port, the gateway, the login and the library path.
 * gatewayNames loads that library only to list its gateways, and gatewayMessage turns the
 * library's result codes into the window's text.
 */
#include "sms_channels.h"

#include "utils/install_layout.h"
#include "utils/password.h"
#include "utils/serialports.h"
#include "utils/sysset.h"

#include <QFile>

#include <dlfcn.h>

namespace mc::messages {

mc::Result<std::shared_ptr<ModemChannel>> ModemChannel::open(const QString& portName, int baud,
                                                             const mc::sms::ModemTiming& timing)
{
    using R = mc::Result<std::shared_ptr<ModemChannel>>;
    // A name that yields no port number of 1 or more is refused before any device is touched.
    const int n = comNumber(portName);
    if (n <= 0)
        return R::failure(QStringLiteral("请先在系统设置中设置串口号"));
    auto channel = std::make_shared<ModemChannel>();
    channel->modem_.setTiming(timing);
    channel->modem_.setDeleteAfterRead(true);
    // A baud rate of 0 or below falls back to 9600.
    const auto opened = channel->modem_.open(comDevicePath(n), baud > 0 ? baud : 9600, portName.trimmed());
    if (!opened)
        return R::failure(opened.message);
    // The port is closed before the failure is returned, so the dropped channel does not hold it
    // open.
    if (!channel->modem_.initModem()) {
        channel->modem_.close();
        return R::failure(QStringLiteral("未能监测到短信设备，请检查设置"));
    }
    return R::success(channel);
}

SmsChannel::Outcome ModemChannel::send(const QString& mobile, const QString& text)
{
    return modem_.sendText(mobile, text) ? Outcome::Sent : Outcome::Refused;
}

// Codes 0 to 4 match SmsGatewayResult; any other value, which a replacement library could return,
// is shown with its number.
QString gatewayMessage(int code)
{
    switch (code) {
    case 0: return QStringLiteral("发送成功");
    case 1: return QStringLiteral("短信网关拒绝发送");
    case 2: return QStringLiteral("无法连接短信网关");
    case 3: return QStringLiteral("短信网关未设置");
    case 4: return QStringLiteral("手机号码或短信内容为空");
    }
    return QStringLiteral("短信网关返回未知结果：%1").arg(code);
}

// A library loaded with RTLD_NODELETE stays mapped after dlclose; the call only releases this
// channel's reference.
GatewayChannel::~GatewayChannel()
{
    if (handle_)
        dlclose(handle_);
}

mc::Result<std::shared_ptr<GatewayChannel>> GatewayChannel::load(const QString& libraryPath, const QString& configFile)
{
    using R = mc::Result<std::shared_ptr<GatewayChannel>>;
    auto channel = std::make_shared<GatewayChannel>();
    // RTLD_NOW resolves all symbols at load time, so a library with unresolved symbols fails here
    // rather than at the first send. RTLD_LOCAL keeps its symbols out of the global scope.
    channel->handle_ = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (channel->handle_) {
        channel->list_ = reinterpret_cast<const char* (*)()>(dlsym(channel->handle_, "GetGatewayList"));
        channel->send_ = reinterpret_cast<decltype(send_)>(dlsym(channel->handle_, "SendSms"));
    }
    // A failed dlopen leaves both pointers null and ends here as well, with the same message.
    if (!channel->list_ || !channel->send_)
        return R::failure(QStringLiteral("无法加载短信网关程序：") + libraryPath);
    // Kept loaded (RTLD_NODELETE): Qt's network code it pulled in may still be referenced when
    // the channel goes.
    // Another gateway's library need not read our settings file.
    if (auto setConfig = reinterpret_cast<void (*)(const char*)>(dlsym(channel->handle_, "SetConfigFile")))
        setConfig(QFile::encodeName(configFile).constData());
    return R::success(channel);
}

QStringList GatewayChannel::gateways() const
{
    // The lines are split on newline and empty ones dropped; a null pointer gives an empty list.
    const char* list = list_();
    return list ? QString::fromUtf8(list).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

void GatewayChannel::setLogin(const QString& gateway, const QString& account, const QString& password)
{
    gateway_ = gateway.trimmed();
    account_ = account.trimmed();
    password_ = password;
}

// The text is trimmed and both extras are empty. Code 2 maps to Unreachable, which lets
// sendToMembers stop on a dead network; every other non-zero code, unknown ones included, maps to
// Refused.
SmsChannel::Outcome GatewayChannel::send(const QString& mobile, const QString& text)
{
    const int code = send_(gateway_.toUtf8().constData(), account_.toUtf8().constData(), password_.toUtf8().constData(),
                           mobile.toUtf8().constData(), text.trimmed().toUtf8().constData(), "", "");
    lastMessage_ = gatewayMessage(code);
    return code == 0 ? Outcome::Sent : code == 2 ? Outcome::Unreachable : Outcome::Refused;
}

QStringList gatewayNames()
{
    // The library is loaded again on each call; a load failure gives an empty list, not an error.
    const auto lib = GatewayChannel::load(readSmsSettings().library, syssetPath());
    return lib ? lib.value->gateways() : QStringList();
}

SmsSettings readSmsSettings()
{
    const QString section = QStringLiteral("smsset");
    SmsSettings s;
    s.web = readbool(section, QStringLiteral("smswebfs"));
    s.port = readstr(section, QStringLiteral("smsport")).trimmed();
    s.baud = readint(section, QStringLiteral("smssv"));
    if (s.baud <= 0)
        s.baud = 9600;
    s.gateway = readstr(section, QStringLiteral("smswg")).trimmed();
    s.account = readstr(section, QStringLiteral("loadzh")).trimmed();
    // The stored password is decoded by decodepwd before use.
    s.password = decodepwd(readstr(section, QStringLiteral("loadmm")));
    s.library = readstr(section, QStringLiteral("smsdll")).trimmed();
    // With no smsdll setting, the shipped gateway library is located through the program and
    // install folders.
    if (s.library.isEmpty())
        s.library = programFile(programFolder(), installedLibFolder(programFolder()),
                                QStringLiteral("libmembercard_smsgateway.so"));
    return s;
}

}  // namespace mc::messages
