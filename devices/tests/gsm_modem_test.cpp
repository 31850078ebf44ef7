// The modem dialogue against the fake modem on a pseudo-terminal.

#include "fake_modem.h"
#include "gsm_modem.h"
#include "sms_test_pdus.h"

#include "qt_print.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using mc::sms::FakeModem;
using mc::sms::GsmModem;

// The exact command sequence initModem must send, in order, ending with two AT+CMGL listings of
// stored messages; tests compare whole lists, so an added or reordered command fails them.
const QList<QByteArray> kSetUp = {"ATE0", "AT+CMGF=0", "AT+CNMI=2,1,0,0,0", "AT+CMGL=0", "AT+CMGL=1"};

// Line bundles the fake modem with the GsmModem under test and keeps what the modem emits through
// its received and sndMonitor signals, so a test can check those values after each call returns.
struct Line {
    FakeModem fake;
    GsmModem modem;
    QList<std::pair<mc::sms::Delivered, int>> received;
    QStringList monitor;

    // The default timing suits the ordinary tests; the silence and stale-reply tests pass smaller
    // values so that their waits stay short.
    explicit Line(mc::sms::ModemTiming timing = {100, 300, 3})
    {
        modem.setTiming(timing);
        // Each message is stored with the index the signal gives alongside it; the send test
        // expects that index to equal the storage slot the fake announced (3).
        QObject::connect(&modem, &GsmModem::received, [this](const mc::sms::Delivered& m, int i) { received.append({m, i}); });
        QObject::connect(&modem, &GsmModem::sndMonitor, [this](const QString& t) { monitor << t; });
    }
    // The third argument is the port name shown to the user: the missing-device test gets "串口：COM7
    // 无法打开" with the name, not the path.
    bool open() { return modem.open(fake.devicePath(), 9600, QStringLiteral("COM1")).ok; }
};

TEST(GsmModem, SetsUpAndSendsWhateverChunksTheRepliesComeIn)
{
    // The same dialogue runs twice, once with each reply written whole and once with the fake
    // writing one byte at a time, so reply parsing must not depend on how reads are chunked.
    for (const bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte ? "byte by byte" : "whole replies");
        Line line;
        line.fake.setByteByByte(byteByByte);
        ASSERT_TRUE(line.open());
        ASSERT_TRUE(line.modem.initModem());
        EXPECT_EQ(line.fake.commands(), kSetUp);
        EXPECT_TRUE(line.modem.sendText(QStringLiteral("8612345"), QStringLiteral("你好")));
        // "8612345" loses its "86" and gives the same PDU as the codec test; the length is 32 hex
        // digits / 2 = 16 octets, less the leading "00" octet = 15.
        EXPECT_EQ(line.fake.pdus(), QList<QByteArray>{"00110005912143F5000800044F60597D"});
        EXPECT_EQ(line.fake.cmgsLengths(), QList<int>{15});
        EXPECT_EQ(line.fake.commands().last(), "AT+CMGS=015");
    }
}

TEST(GsmModem, RefusalsAndSilenceEndTheCallWithFalseInBoundedTime)
{
    // Both refusal modes must give the same error text. With RefuseSend the PDU is written before
    // "+CMS ERROR", so one is recorded; with RefuseCmgs no prompt comes and no PDU is written.
    for (const auto mode : {FakeModem::Mode::RefuseSend, FakeModem::Mode::RefuseCmgs}) {
        // "+CMS ERROR" after the message, or a plain "ERROR" instead of the prompt.
        Line line;
        line.fake.setMode(mode);
        ASSERT_TRUE(line.open());
        ASSERT_TRUE(line.modem.initModem());
        EXPECT_FALSE(line.modem.sendText(QStringLiteral("13812345678"), QStringLiteral("生日快乐")));
        EXPECT_EQ(line.modem.lastError(), QStringLiteral("短信设备拒绝发送"));
        EXPECT_EQ(line.fake.pdus().size(), mode == FakeModem::Mode::RefuseSend ? 1 : 0);
        // The modem is usable again for the next message.
        line.fake.setMode(FakeModem::Mode::Normal);
        // The retry succeeding shows that a refusal leaves no state behind that blocks the next
        // send.
        EXPECT_TRUE(line.modem.sendText(QStringLiteral("13812345678"), QStringLiteral("生日快乐")));
    }
    {
        // Set-up: three tries of 100 ms for the first command, then give up.
        Line line({100, 150, 2});
        // The fake answers nothing, so both initModem and sendText can only end through their
        // timeouts; the upper bound of 2000 ms checks that they do end.
        line.fake.setMode(FakeModem::Mode::Silent);
        ASSERT_TRUE(line.open());
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(line.modem.initModem());
        EXPECT_LT(t.elapsed(), 2000);
        t.restart();
        EXPECT_FALSE(line.modem.sendText(QStringLiteral("13812345678"), QStringLiteral("生日快乐")));
        EXPECT_EQ(line.modem.lastError(), QStringLiteral("短信设备没有应答"));
        // The 20 ms slack allows for timer granularity below the two 150 ms waits.
        EXPECT_GE(t.elapsed(), 2 * 150 - 20);  // both steps waited out
        EXPECT_LT(t.elapsed(), 2000);
    }
    {
        // A stale "OK" waiting on the line must not acknowledge the first set-up command.
        Line line({100, 150, 1});
        // With a single try, a stale OK taken as the reply would move initModem on to AT+CMGF=0;
        // the command list staying at "ATE0" alone shows it was not.
        line.fake.say("\r\nOK\r\n");
        line.fake.setMode(FakeModem::Mode::Silent);
        ASSERT_TRUE(line.open());
        EXPECT_FALSE(line.modem.initModem());
        EXPECT_EQ(line.fake.commands(), QList<QByteArray>{"ATE0"});
    }
    {
        // A text one message cannot hold is refused before anything is sent.
        Line line;
        ASSERT_TRUE(line.open());
        // 71 UCS-2 characters exceed the 70 one PDU holds, so the encoder refuses the text before
        // any command. No initModem is needed for this.
        EXPECT_FALSE(line.modem.sendText(QStringLiteral("13812345678"), QStringLiteral("会").repeated(71)));
        EXPECT_EQ(line.modem.lastError(), QStringLiteral("短信内容超过一条短信的长度"));
        EXPECT_TRUE(line.fake.commands().isEmpty());
    }
    Line missing;
    EXPECT_EQ(missing.modem.open(QStringLiteral("/dev/nonexistent-modem"), 9600, QStringLiteral("COM7")).message,
              QStringLiteral("串口：COM7 无法打开"));
}

TEST(GsmModem, AMessageAnnouncedDuringASendIsReadAndDeletedAfterIt)
{
    Line line;
    // The message is announced in slot 3 while the send is in progress. It is read and, with
    // delete-after-read on, deleted only once the send has finished, which is why CMGR and CMGD
    // are the last two commands.
    line.modem.setDeleteAfterRead(true);
    line.fake.announceDuringNextSend(3, mctest::ucs2Deliver(QStringLiteral("8613912345678"), QStringLiteral("收到，谢谢")));
    ASSERT_TRUE(line.open());
    ASSERT_TRUE(line.modem.initModem());
    EXPECT_TRUE(line.modem.sendText(QStringLiteral("13912345678"), QStringLiteral("您的卡即将到期")));
    ASSERT_EQ(line.received.size(), 1);
    EXPECT_EQ(line.received[0].first.text, QStringLiteral("收到，谢谢"));
    EXPECT_EQ(line.received[0].first.sender, QStringLiteral("8613912345678"));
    EXPECT_EQ(line.received[0].second, 3);
    EXPECT_TRUE(line.fake.storedIndexes().isEmpty());
    const auto commands = line.fake.commands();
    EXPECT_EQ(commands.mid(commands.size() - 2), (QList<QByteArray>{"AT+CMGR=3", "AT+CMGD=3"}));
}

TEST(GsmModem, AMessageAnnouncedWhileIdleIsKeptWithoutDeleteAfterRead)
{
    Line line;
    ASSERT_TRUE(line.open());
    ASSERT_TRUE(line.modem.initModem());
    line.fake.announce(7, mctest::kHowAreYou);
    // Without delete-after-read, both slots stay stored, including slot 9, whose content does not
    // decode; this is why only one message is received.
    line.fake.announce(9, "0791FFFF");  // announced, but what it stores is no message
    QElapsedTimer t;
    t.start();
    // Events are pumped for up to 2 s until both announcements are counted, since they arrive
    // asynchronously from the pseudo-terminal.
    while (line.modem.announcedCount() < 2 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    line.modem.readAnnounced();
    ASSERT_EQ(line.received.size(), 1);
    EXPECT_EQ(line.received[0].first.text, QStringLiteral("How are you?"));
    EXPECT_EQ(line.fake.storedIndexes(), (QList<int>{7, 9}));

}

}  // namespace
