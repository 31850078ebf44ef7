// The message, reminder and upgrade-rule commands as a process, on a fresh demonstration set:
// a message to two members through the fake modem, a PDU decoded, a reminder list, the rules.

#include "fake_modem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exit = -1;
    QJsonObject json;
};

class MessagesCli : public testing::Test {
protected:
    // Every run is pinned to the clock 2026-12-30 10:00:00, so date-based reminders do not drift;
    // env defaults to the process's own environment, which has no fake modem.
    Outcome run(const QString& command, const QByteArray& input, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MEMBERCARD_CLI), {"--data", dir.filePath("data"), "--operator", "735146", "--password", "1",
                                                 "--now", "2026-12-30 10:00:00", command, QString::fromUtf8(input)});
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QJsonDocument::fromJson(p.readAllStandardOutput()).object()};
    }
    QTemporaryDir dir;
};

TEST_F(MessagesCli, SendDecodeRemindAndRules)
{
    // The demonstration members 00000001 and 00000002; a fake modem on COM4.
    mc::sms::FakeModem modem;
    // TAVRIK_COM4 maps the port name COM4 onto the fake modem's device, and only runs given this
    // env can reach it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIK_COM4"), modem.devicePath());
    // The first run is only a listing, which must succeed on the fresh data before anything is
    // sent.
    Outcome r = run("upgrade-rules", R"({"action": "list"})");
    ASSERT_EQ(r.exit, 0) << QJsonDocument(r.json).toJson().toStdString();

    r = run("sms-send", R"({"members": [{"memberno": "00000001"}, {"memberno": "00000002"}], "text": "本周会员日全场八折",
                            "channel": "modem", "port": "COM4"})", env);
    ASSERT_EQ(r.exit, 0) << QJsonDocument(r.json).toJson().toStdString();
    EXPECT_EQ(r.json["message"].toString(), QStringLiteral("短信发送完成"));
    const QJsonArray recipients = r.json["recipients"].toArray();
    ASSERT_EQ(recipients.size(), 2);
    int delivered = 0;
    // delivered is summed as a count per recipient, and the total must equal the PDUs the fake
    // modem actually received, so no reported delivery lacks a PDU.
    for (const auto v : recipients)
        delivered += v.toObject()["delivered"].toInt();
    EXPECT_EQ(delivered, int(modem.pdus().size()));

    // With no port given the send is refused with a prompt to set the serial port in settings,
    // even though the modem is reachable.
    r = run("sms-send", R"({"members": [{"memberno": "00000001"}], "text": "x", "channel": "modem"})", env);
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.json["message"].toString(), QStringLiteral("请先在系统设置中设置串口号"));

    // A complete PDU decodes to text, sender and a UTC time in ISO form; the truncated one below
    // is reported as unparseable rather than crashing.
    r = run("sms-decode", R"({"pdu": "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07"})");
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.json["text"].toString(), QStringLiteral("How are you?"));
    EXPECT_EQ(r.json["sender"].toString(), QStringLiteral("31641600986"));
    EXPECT_EQ(r.json["time"].toString(), QStringLiteral("2002-08-26T19:37:41Z"));
    EXPECT_EQ(run("sms-decode", R"({"pdu": "0791"})").json["message"].toString(), QStringLiteral("无法解析该短信"));

    // A threshold of 100000 is above every balance, so the list holds all stored-value members,
    // first 00000001.
    r = run("reminders", R"({"kind": "lowbalance", "number": 100000})");
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.json["members"].toArray().size(), 3);  // the three stored-value members
    EXPECT_EQ(r.json["members"].toArray()[0].toObject()["memberno"].toString(), QStringLiteral("00000001"));

    // A rule needs strictly positive upgrade points; 0 is refused with exit 1.
    r = run("upgrade-rules", R"({"action": "add", "cardno": "0001", "sjhcardno": "0001", "sjjf": 0})");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.json["message"].toString(), QStringLiteral("升级积分不能小于等于0"));
}

}  // namespace
