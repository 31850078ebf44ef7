// Sending a text to members: the greeting, the count, the segments, the log rows, "停止", and a
// channel that fails.

#include "scratch_database.h"
#include "sms_send.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace mc::messages;
using mctest::Engine;

TEST(SmsText, CountGreetingAndSegments)
{
    // A default Greeting is off, so greetingFor gives an empty string and the count adds nothing
    // for it.
    const Greeting off;
    const Greeting on{true, QStringLiteral("尊敬的"), QStringLiteral("先生"), QStringLiteral("小姐")};
    // Off: four text characters plus four company characters make 8; the spaces that join them are
    // not counted.
    EXPECT_EQ(characterCount(QStringLiteral("生日快乐"), QStringLiteral("美美美容"), off), 8);
    // On: the trimmed text without its line break is 4, the company 4, the name a fixed 4, the
    // salutation 3 and the title 2.
    EXPECT_EQ(characterCount(QStringLiteral(" 生日\n快乐 "), QStringLiteral("美美美容"), on), 8 + 4 + 3 + 2);
    EXPECT_EQ(greetingFor(on, QStringLiteral("王芳"), QStringLiteral("女")), QStringLiteral("尊敬的王芳小姐"));
    EXPECT_EQ(greetingFor(on, QStringLiteral("李明"), QStringLiteral("男")), QStringLiteral("尊敬的李明先生"));
    // With no sex given, no title follows the name.
    EXPECT_EQ(greetingFor(on, QStringLiteral("赵"), QString()), QStringLiteral("尊敬的赵"));
    EXPECT_EQ(greetingFor(off, QStringLiteral("王芳"), QStringLiteral("女")), QString());

    struct Case {
        QString greeting;
        QString text;
        QList<int> sizes;
    };
    const QString zh = QStringLiteral("会");
    // Sizes are QString lengths in UTF-16 units, and no segment here exceeds 69: 150 characters
    // give 69, 69 and 12, and 70 give 69 and 1.
    const QList<Case> cases = {
        {{}, zh.repeated(150), {69, 69, 12}},
        {{}, zh.repeated(69), {69}},
        {{}, zh.repeated(70), {69, 1}},
        // Every character counts: 200 letters would not fit one message.
        {{}, QStringLiteral("a").repeated(200), {69, 69, 62}},
        // The greeting is part of the first segment, whatever the name's length.
        {QStringLiteral("尊敬的欧阳娜娜小姐"), zh.repeated(69), {69, 9}},
        // Line breaks and other control characters are dropped, not counted.
        {{}, QStringLiteral("生日\r\n快乐\t"), {4}},
        // A character outside the basic plane is never cut in two.
        {{}, zh.repeated(68) + QStringLiteral("😀"), {68, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(10).toStdString() + " × " + std::to_string(c.text.size()));
        QList<int> sizes;
        for (const QString& s : segments(c.greeting, c.text))
            sizes << int(s.size());
        EXPECT_EQ(sizes, c.sizes);
    }
    // body trims the text, drops the line break and joins the result to the company with two
    // spaces.
    EXPECT_EQ(body(QStringLiteral(" 生日\n快乐 "), QStringLiteral("美容院")), QStringLiteral("生日快乐  美容院"));
}

// A channel that records what it is given; numbers in `refuse` are refused, and with
// `unreachable` nothing gets through.
struct RecordingChannel : SmsChannel {
    // Each accepted send as mobile and text, in call order; refused and unreachable sends are not
    // recorded.
    QList<std::pair<QString, QString>> sent;
    QStringList refuse;
    bool unreachable = false;
    Outcome send(const QString& mobile, const QString& text) override
    {
        if (unreachable)
            return Outcome::Unreachable;
        if (refuse.contains(mobile))
            return Outcome::Refused;
        sent.append({mobile, text});
        return Outcome::Sent;
    }
    // The first test expects this text as the refused recipient's message.
    QString lastMessage() const override { return QStringLiteral("短信网关拒绝发送"); }
};

// Runs once for each database engine listed by MC_ENGINES, each time on a scratch database holding
// three members, 002 without a mobile number.
class SmsSend : public mctest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the engine is unavailable the base skips the test, and there is no database to
        // fill.
        if (IsSkipped())
            return;
        mc::db::exec(db(), QStringLiteral("insert into membercurlist(memberno, truecard, membername, sex, movetel, cardno) values"
                                          "('001', 'A1', '王芳', '女', '13800000001', '0001'),"
                                          "('002', 'A2', '李明', '男', '', '0001'),"
                                          "('003', 'A3', '赵强', '男', '13800000003', '0001')"));
        // A fixed time, so the pdate of each log row can be compared exactly.
        session.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0));
    }
    // Log rows in insertion order: member, mobile, segment number, text, a flag that is true in
    // these runs, and the time.
    QList<QVariantList> logRows()
    {
        QList<QVariantList> rows;
        QSqlQuery q = mc::db::exec(db(), QStringLiteral("select memberno, movetel, smsbf, smsnr, issrdx, pdate from smssend order by pid"));
        while (q.next())
            rows << QVariantList{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                                 q.value(3).toString(), q.value(4).toBool(), mc::db::toDateTime(q.value(5))};
        return rows;
    }
    mc::Session session;
    // Eighty characters with the greeting on and the birthday flag set, so each member with a
    // mobile needs two segments.
    SmsSendInput input{QStringLiteral("会").repeated(80), QStringLiteral("美容院"),
                       {true, QStringLiteral("尊敬的"), QStringLiteral("先生"), QStringLiteral("小姐")}, true};
};

TEST_P(SmsSend, EveryDeliveredSegmentIsLoggedAndAMemberWithoutMobileIsPassedOver)
{
    // 999 matches no member and is dropped; the other three keep the requested order, 003 first.
    const auto recipients = recipientsOf(db(), {QStringLiteral("003"), QStringLiteral("002"), QStringLiteral("001"),
                                                QStringLiteral("999")});
    ASSERT_EQ(recipients.size(), 3);
    RecordingChannel channel;
    channel.refuse << QStringLiteral("13800000001");
    QList<int> progress;
    // The callback gets the number of recipients finished so far, 1 to 3; returning true keeps the
    // run going.
    const auto r = sendToMembers(db(), session, input, recipients, channel, [&](int done, const RecipientOutcome&) {
        progress << done;
        return true;
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
    EXPECT_FALSE(r.value.stopped);
    ASSERT_EQ(r.value.recipients.size(), 3);
    EXPECT_EQ(r.value.recipients[0].message, QStringLiteral("发送成功"));
    EXPECT_EQ(r.value.recipients[0].delivered, 2);
    EXPECT_EQ(r.value.recipients[1].message, QStringLiteral("没有手机号码"));
    EXPECT_EQ(r.value.recipients[2].message, QStringLiteral("短信网关拒绝发送"));
    EXPECT_EQ(r.value.recipients[2].delivered, 0);

    // 尊敬的赵强先生 + 80 characters + two spaces + 美容院: 69 and 23.
    const QString first = QStringLiteral("尊敬的赵强先生") + QStringLiteral("会").repeated(62);
    // The second segment: the 18 remaining characters, two spaces and three company characters
    // make 23.
    const QString second = QStringLiteral("会").repeated(18) + QStringLiteral("  美容院");
    // Only 003's two segments reach the channel: 002 has no mobile number and 001 is refused.
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(channel.sent[0].second, first);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    // Each delivered segment gets its own row, numbered from 1; nothing is logged for the refused
    // or skipped members.
    EXPECT_EQ(rows[0], (QVariantList{"003", "13800000003", 1, first, true, session.now}));
    EXPECT_EQ(rows[1], (QVariantList{"003", "13800000003", 2, second, true, session.now}));
}

TEST_P(SmsSend, StopEndsTheRunAfterTheCurrentRecipientAndRefusalsChangeNothing)
{
    const auto recipients = recipientsOf(db(), {QStringLiteral("001"), QStringLiteral("003")});
    RecordingChannel channel;
    // Returning false after the first recipient ends the run there, but 001's two segments were
    // already sent and logged.
    const auto stopped = sendToMembers(db(), session, input, recipients, channel, [](int, const RecipientOutcome&) { return false; });
    ASSERT_TRUE(stopped.ok);
    EXPECT_TRUE(stopped.value.stopped);
    EXPECT_EQ(stopped.value.recipients.size(), 1);
    EXPECT_EQ(stopped.message, QStringLiteral("短信发送已停止"));
    EXPECT_EQ(logRows().size(), 2);

    // Emptied so that the last check shows none of the failing calls below logs anything.
    mc::db::exec(db(), QStringLiteral("delete from smssend"));
    RecordingChannel offline;
    offline.unreachable = true;
    // An unreachable channel yields the network message.
    EXPECT_EQ(sendToMembers(db(), session, input, recipients, offline).message, QStringLiteral("网络不通，请检查网络设置"));
    SmsSendInput empty = input;
    // Text of only spaces and a line break counts as empty.
    empty.text = QStringLiteral(" \n ");
    EXPECT_EQ(sendToMembers(db(), session, empty, recipients, channel).message, QStringLiteral("请录入短信内容"));
    EXPECT_EQ(sendToMembers(db(), session, input, {}, channel).message, QStringLiteral("请先查询到要发送的会员"));
    EXPECT_TRUE(logRows().isEmpty());
}

MC_ENGINES(SmsSend);

}  // namespace
