// The PDU codec: the messages the modem is given, checked against an independent decoder, and
// the messages it reports.

#include "sms_pdu.h"
#include "sms_test_pdus.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

using mc::sms::Coding;
using mc::sms::decodeDeliver;
using mc::sms::encodeSubmit;

// Every PDU built here is decoded by python3-gammu at the end, and must give back its number and text.
struct Built {
    QByteArray pdu;
    QString number;
    QString text;
};

void expectGammuAgrees(const QList<Built>& built)
{
    QList<QByteArray> pdus;
    for (const Built& b : built)
        pdus << b.pdu;
    const auto decoded = mctest::gammuDecode(pdus);
    if (!decoded) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "python3-gammu is missing (scripts/install-deps.sh installs it)";
        GTEST_SKIP() << "python3-gammu is not installed";
    }
    ASSERT_EQ(decoded->size(), built.size());
    for (qsizetype i = 0; i < built.size(); ++i) {
        SCOPED_TRACE(built[i].pdu.toStdString());
        EXPECT_EQ((*decoded)[i].number, QStringLiteral("+") + built[i].number);
        EXPECT_EQ((*decoded)[i].text, built[i].text);
    }
}

TEST(SmsPdu, TheTwoCharacterExampleAndTheNumberRules)
{
    const auto hello = encodeSubmit(QStringLiteral("12345"), QStringLiteral("你好"));
    ASSERT_TRUE(hello.ok);
    EXPECT_EQ(hello.value.pdu, QStringLiteral("00110005912143F5000800044F60597D"));
    EXPECT_EQ(hello.value.cmgsLen, QStringLiteral("015"));

    // "86" and a "+" before it are dropped; what is left must be digits.
    for (const QString& number : {QStringLiteral("8612345"), QStringLiteral("+8612345"), QStringLiteral(" 8612345 ")})
        EXPECT_EQ(encodeSubmit(number, QStringLiteral("你好")).value.pdu, hello.value.pdu) << number.toStdString();
    for (const QString& number : {QString(), QStringLiteral("86"), QStringLiteral("+86"), QStringLiteral("138-1234"),
                                 QStringLiteral("１３８")}) {
        const auto refused = encodeSubmit(number, QStringLiteral("你好"));
        EXPECT_FALSE(refused.ok) << number.toStdString();
        EXPECT_EQ(refused.message, QStringLiteral("目标号码无效"));
    }
}

TEST(SmsPdu, LengthsAndCodingsAgreeWithAnIndependentDecoder)
{
    const QString number = QStringLiteral("13812345678");
    struct Case {
        Coding coding;
        QString text;
        bool fits;
        QString cmgsLen;
    };
    const QString zh = QStringLiteral("会");
    const QString ascii = QStringLiteral("a");
    const QList<Case> cases = {
        {Coding::Ucs2, zh.repeated(1), true, QStringLiteral("016")},
        {Coding::Ucs2, zh.repeated(69), true, QStringLiteral("152")},
        {Coding::Ucs2, zh.repeated(70), true, QStringLiteral("154")},
        {Coding::Ucs2, zh.repeated(71), false, {}},
        {Coding::Ucs2, zh.repeated(140), false, {}},
        {Coding::Ucs2, ascii.repeated(70), true, QStringLiteral("154")},
        {Coding::Bit7, ascii.repeated(160), true, QStringLiteral("154")},
        {Coding::Bit7, ascii.repeated(161), false, {}},
        // The extension characters take two septets each: 80 of them fill a message.
        {Coding::Bit7, QStringLiteral("{€").repeated(40), true, QStringLiteral("154")},
        {Coding::Bit7, QStringLiteral("{€").repeated(40) + ascii, false, {}},
        {Coding::Bit7, QStringLiteral("@£$¥ äöü_ [x]|~\\^ Hello, 你"), false, {}},  // 你 is not in the alphabet
        {Coding::Bit7, QStringLiteral("@£$¥ äöü_ [x]|~\\^ Hello!"), true, QStringLiteral("041")},
        {Coding::Bit8, ascii.repeated(140), true, QStringLiteral("154")},
        {Coding::Bit8, ascii.repeated(141), false, {}},
    };
    QList<Built> built;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString() + " × " + std::to_string(c.text.size()));
        const auto r = encodeSubmit(number, c.text, c.coding);
        EXPECT_EQ(r.ok, c.fits);
        if (!r.ok)
            continue;
        EXPECT_EQ(r.value.cmgsLen, c.cmgsLen);
        EXPECT_EQ(r.value.pdu.size() / 2 - 1, r.value.cmgsLen.toInt());
        if (c.coding != Coding::Bit8)  // 8-bit data is binary to any other decoder
            built << Built{r.value.pdu.toLatin1(), number, c.text};
    }
    EXPECT_EQ(encodeSubmit(number, zh.repeated(71)).message, QStringLiteral("短信内容超过一条短信的长度"));
    expectGammuAgrees(built);
}

TEST(SmsPdu, ReceivedMessagesInEachCoding)
{
    const auto textbook = decodeDeliver(QString::fromLatin1(mctest::kHowAreYou));
    ASSERT_TRUE(textbook);
    EXPECT_EQ(textbook->serviceCentre, QStringLiteral("31624000000"));
    EXPECT_EQ(textbook->sender, QStringLiteral("31641600986"));
    EXPECT_EQ(textbook->text, QStringLiteral("How are you?"));
    EXPECT_EQ(textbook->coding, Coding::Bit7);
    EXPECT_EQ(textbook->time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QStringLiteral("2002-08-26 19:37:41"));

    const auto chinese = decodeDeliver(QString::fromLatin1(mctest::ucs2Deliver(QStringLiteral("8613912345678"),
                                                                             QStringLiteral("收到，谢谢"))));
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->serviceCentre, QStringLiteral("8613800100500"));
    EXPECT_EQ(chinese->sender, QStringLiteral("8613912345678"));
    EXPECT_EQ(chinese->text, QStringLiteral("收到，谢谢"));
    EXPECT_EQ(chinese->time, QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15), Qt::OffsetFromUTC, 8 * 3600));

    // The coding byte is hexadecimal: 10 is 7-bit (class 0) and F4 8-bit data; read as decimal
    // numbers they would be taken for UCS-2.
    const QByteArray hi = QByteArray::fromHex("C834");  // "Hi" in septets
    EXPECT_EQ(decodeDeliver(QString::fromLatin1(mctest::deliverPdu("10086", 0x10, hi, 2)))->text, QStringLiteral("Hi"));
    const auto data = decodeDeliver(QString::fromLatin1(mctest::deliverPdu("10086", 0xF4, "ok", 2)));
    EXPECT_EQ(data->coding, Coding::Bit8);
    EXPECT_EQ(data->text, QStringLiteral("ok"));

    // A part of a long message: its header (concatenation, 3 parts, part 1) is not text.
    const QByteArray part = QByteArray::fromHex("050003A70301") + QByteArray::fromHex("4F60597D");
    const auto first = decodeDeliver(QString::fromLatin1(mctest::deliverPdu("10086", 0x08, part, int(part.size()), true)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, QStringLiteral("你好"));

    // The independent decoder reads our test messages the same way.
    const auto gammu = mctest::gammuDecode({mctest::ucs2Deliver(QStringLiteral("8613912345678"), QStringLiteral("收到，谢谢"))});
    if (gammu) {
        EXPECT_EQ(gammu->value(0).text, QStringLiteral("收到，谢谢"));
    }
}

TEST(SmsPdu, MalformedInputIsRefused)
{
    const QString good = QString::fromLatin1(mctest::kHowAreYou);
    for (const QString& bad : {QString(), QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("XYZ1"),
                              good.left(good.size() - 2),           // user data cut short
                              good.left(30),                        // cut inside the sender
                              QStringLiteral("07911326040000F0"),   // service centre only
                              QStringLiteral("00110005912143F5000800044F60597D"),  // a SUBMIT, not a DELIVER
                              // user data lengths past what one PDU carries, with the data there
                              QString::fromLatin1(mctest::deliverPdu("10086", 0x00, QByteArray(142, '\x41'), 161)),
                              QString::fromLatin1(mctest::deliverPdu("10086", 0x04, QByteArray(141, 'a'), 141)),
                              QString::fromLatin1(mctest::deliverPdu("10086", 0x08, QByteArray(141, 'a'), 141))})
        EXPECT_FALSE(decodeDeliver(bad)) << bad.toStdString();

    // The longest of each coding still decodes.
    EXPECT_EQ(decodeDeliver(QString::fromLatin1(mctest::deliverPdu("10086", 0x00, QByteArray(140, '\0'), 160)))->text.size(), 160);
    EXPECT_EQ(decodeDeliver(QString::fromLatin1(mctest::deliverPdu("10086", 0x04, QByteArray(140, 'a'), 140)))->text.size(), 140);
    EXPECT_EQ(decodeDeliver(QString::fromLatin1(mctest::deliverPdu("10086", 0x08, QByteArray(140, 'a'), 140)))->text.size(), 70);
}

}  // namespace
