/*
 * Implements the gateway library's three exported C functions. Gateways are defined in the
 * [smsgateway] group of an INI file; SendSms finds one by name, fills its URL template (and body
 * template, if any) with the percent-encoded message fields, and makes one HTTP request, waiting
 * for it synchronously. A file-level mutex guards the settings path and the buffer that
 * GetGatewayList returns. SetConfigFile, when it is called first, changes the file the other two
 * functions read. SendSms runs its own event loop, so it needs a QCoreApplication. It maps bad
 * input, a missing gateway, network failures and the answer to the SmsGatewayResult codes.
 */
#include "sms_gateway.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <mutex>

namespace {

// Held by every function that reads or writes configFile or gatewayList, so a change of path
// cannot race a read of the settings.
std::mutex settingsMutex;
QString configFile = QStringLiteral("sysset.ini");
// Backs the pointer that GetGatewayList returns; each call overwrites it, which ends the validity
// of the text returned before.
QByteArray gatewayList;

struct Gateway {
    QString url;
    QString post;
    QString ok;
    int timeoutMs = 10000;
};

// Scans name1 to nameN for an exact match with the trimmed name; the first match decides, and it
// succeeds only when its url is non-empty. A count that is missing or 0 gives false. The timeout
// is read before the scan, so every gateway shares it.
bool findGateway(const QString& name, Gateway& out)
{
    std::lock_guard lock(settingsMutex);
    QSettings ini(configFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("smsgateway"));
    const int count = ini.value(QStringLiteral("count")).toInt();
    out.timeoutMs = ini.value(QStringLiteral("timeout"), 10000).toInt();
    for (int i = 1; i <= count; ++i) {
        if (ini.value(QStringLiteral("name%1").arg(i)).toString().trimmed() != name)
            continue;
        out.url = ini.value(QStringLiteral("url%1").arg(i)).toString().trimmed();
        out.post = ini.value(QStringLiteral("post%1").arg(i)).toString();
        out.ok = ini.value(QStringLiteral("ok%1").arg(i)).toString();
        return !out.url.isEmpty();
    }
    return false;
}

// Replaces each {key} with the UTF-8 percent-encoding of its value; for example, the text "a b"
// becomes a%20b. Placeholders with no entry in the list are left as they are.
QString filled(QString pattern, const QList<std::pair<QString, QString>>& values)
{
    for (const auto& [key, value] : values)
        pattern.replace(QLatin1Char('{') + key + QLatin1Char('}'), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return pattern;
}

// A null pointer becomes a null QString, so the callers treat it like an empty text.
QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace

extern "C" void SetConfigFile(const char* path)
{
    std::lock_guard lock(settingsMutex);
    configFile = text(path);
}

extern "C" const char* GetGatewayList(void)
{
    std::lock_guard lock(settingsMutex);
    QSettings ini(configFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("smsgateway"));
    QStringList names;
    const int count = ini.value(QStringLiteral("count")).toInt();
    for (int i = 1; i <= count; ++i)
        names << ini.value(QStringLiteral("name%1").arg(i)).toString().trimmed();
    // For example, count=2 with the names A and B gives "A\nB"; an empty name still keeps its
    // line.
    gatewayList = names.join(QLatin1Char('\n')).toUtf8();
    return gatewayList.constData();
}

extern "C" int SendSms(const char* gateway, const char* account, const char* password, const char* mobile,
                       const char* message, const char* extra1, const char* extra2)
{
    // Checked before the settings are read. The mobile number is trimmed but the message is not,
    // so a message made only of spaces passes.
    if (text(mobile).trimmed().isEmpty() || text(message).isEmpty())
        return SMSGW_BAD_INPUT;
    Gateway g;
    if (!findGateway(text(gateway).trimmed(), g) || !QCoreApplication::instance())
        return SMSGW_NOT_SET_UP;
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("account"), text(account)}, {QStringLiteral("password"), text(password)},
        {QStringLiteral("mobile"), text(mobile).trimmed()}, {QStringLiteral("text"), text(message)},
        {QStringLiteral("extra1"), text(extra1)}, {QStringLiteral("extra2"), text(extra2)}};
    // A template that fills to an invalid URL is reported like a gateway that is not set up.
    const QUrl url(filled(g.url, values));
    if (!url.isValid())
        return SMSGW_NOT_SET_UP;

    QNetworkAccessManager net;
    QNetworkRequest request(url);
    // The transfer times out when no data moves for timeoutMs.
    request.setTransferTimeout(g.timeoutMs);
    QNetworkReply* reply = nullptr;
    if (g.post.isEmpty()) {
        reply = net.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = net.post(request, filled(g.post, values).toUtf8());
    }
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The extra second lets the transfer time-out end the reply first; this timer only ends the
    // loop if that never happens.
    QTimer::singleShot(g.timeoutMs + 1000, &loop, &QEventLoop::quit);  // a backstop beside the transfer time-out
    // A reply that has already finished will not emit finished again, so entering the loop would
    // wait for the backstop.
    if (!reply->isFinished())
        loop.exec();
    // The reply is still running, so only the backstop timer ended the loop.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return SMSGW_UNREACHABLE;
    }
    // A failed connection or a transfer time-out finishes without an HTTP status, so it reads as
    // 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    if (status == 0)  // no HTTP answer at all
        return SMSGW_UNREACHABLE;
    if (status < 200 || status > 299)
        return SMSGW_REFUSED;
    // When an ok text is set, a 2xx answer whose body lacks it still counts as refused.
    if (!g.ok.isEmpty() && !QString::fromUtf8(answer).contains(g.ok))
        return SMSGW_REFUSED;
    return SMSGW_SENT;
}
