// The shipped gateway library, loaded as the program loads it, against a loopback HTTP server.

#include "http_stub.h"
#include "sms_channels.h"

#include "qt_print.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using mc::messages::GatewayChannel;
using mc::messages::SmsChannel;

// The stub serves canned answers per path on loopback; a zero port would mean it is not listening,
// so the test stops there.
TEST(SmsGateway, PostsEachMessageAndMapsTheAnswers)
{
    mctest::HttpStub http;
    ASSERT_NE(http.port(), 0);
    // /send answers with the configured ok text and maps to Sent; /busy answers 200 without that
    // text and /broken answers 500, and both of those map to Refused.
    http.answer("/send", {200, "result=0"});
    http.answer("/busy", {200, "result=7 余额不足"});
    http.answer("/broken", {500, "oops"});
    // A port that was free a moment ago: nothing listens there.
    quint16 closedPort = 0;
    {
        // The probe closes when this block ends, so its port is left with no listener and the
        // fourth gateway is Unreachable.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sysset.ini"));
    {
        // The settings object is destroyed at the end of the block, which writes the file before
        // load reads it.
        QSettings s(ini, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("smsgateway"));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(http.port());
        const QStringList names = {QStringLiteral("本地网关"), QStringLiteral("忙网关"), QStringLiteral("坏网关"),
                                   QStringLiteral("断网关")};
        // The first URL carries {account} in its query, so the expanded and encoded account can be
        // checked in the request target.
        const QStringList urls = {base + QStringLiteral("/send?u={account}"), base + QStringLiteral("/busy"),
                                  base + QStringLiteral("/broken"), QStringLiteral("http://127.0.0.1:%1/send").arg(closedPort)};
        s.setValue(QStringLiteral("count"), 4);
        s.setValue(QStringLiteral("timeout"), 3000);
        for (int i = 0; i < 4; ++i) {
            s.setValue(QStringLiteral("name%1").arg(i + 1), names[i]);
            s.setValue(QStringLiteral("url%1").arg(i + 1), urls[i]);
            s.setValue(QStringLiteral("post%1").arg(i + 1), QStringLiteral("pwd={password}&to={mobile}&msg={text}"));
            s.setValue(QStringLiteral("ok%1").arg(i + 1), QStringLiteral("result=0"));
        }
    }

    const auto loaded = GatewayChannel::load(QStringLiteral(MC_SMS_GATEWAY_LIBRARY), ini);
    ASSERT_TRUE(loaded.ok) << loaded.message.toStdString();
    GatewayChannel& gateway = *loaded.value;
    EXPECT_EQ(gateway.gateways(), (QStringList{"本地网关", "忙网关", "坏网关", "断网关"}));

    struct Case {
        QString gateway;
        SmsChannel::Outcome outcome;
        QString message;
    };
    // The last name is not among the four configured gateways; it is refused with its own message
    // and sends no request.
    const QList<Case> cases = {
        {QStringLiteral("本地网关"), SmsChannel::Outcome::Sent, QStringLiteral("发送成功")},
        {QStringLiteral("忙网关"), SmsChannel::Outcome::Refused, QStringLiteral("短信网关拒绝发送")},
        {QStringLiteral("坏网关"), SmsChannel::Outcome::Refused, QStringLiteral("短信网关拒绝发送")},
        {QStringLiteral("断网关"), SmsChannel::Outcome::Unreachable, QStringLiteral("无法连接短信网关")},
        {QStringLiteral("没有的网关"), SmsChannel::Outcome::Refused, QStringLiteral("短信网关未设置")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateway.toStdString());
        // The space in the account and the & in the password test the encoding of what is filled
        // into the URL and the body.
        gateway.setLogin(c.gateway, QStringLiteral("shop 1"), QStringLiteral("p&w"));
        EXPECT_EQ(gateway.send(QStringLiteral("13800000001"), QStringLiteral(" 尊敬的王芳小姐生日快乐 ")), c.outcome);
        EXPECT_EQ(gateway.lastMessage(), c.message);
    }

    // Only the three gateways that reach the stub are recorded: the closed port and the unknown
    // name add nothing.
    ASSERT_EQ(http.requests().size(), 3);
    const auto& first = http.requests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/send?u=shop%201");
    // The fields arrive percent-encoded and whole; the text trimmed.
    EXPECT_EQ(QUrl::fromPercentEncoding(first.body),
              QStringLiteral("pwd=p&w&to=13800000001&msg=尊敬的王芳小姐生日快乐"));
    // The decoded comparison alone cannot tell a literal & from a field separator; this checks
    // that the password's & went out as %26.
    EXPECT_TRUE(first.body.contains("pwd=p%26w&"));

    EXPECT_EQ(GatewayChannel::load(QStringLiteral("/nonexistent/libgateway.so"), ini).message,
              QStringLiteral("无法加载短信网关程序：/nonexistent/libgateway.so"));
}

}  // namespace
