// The reminder lists at the turn of the year, and a birthday greeting sent from 会员生日提醒
// through the SMS window to the fake modem and to a gateway on a loopback server.

#include "database.h"
#include "fake_modem.h"
#include "frmreminders.h"
#include "frmsmssend.h"
#include "globals.h"
#include "http_stub.h"
#include "modal_steps.h"
#include "query_kit.h"
#include "reminder_lists.h"
#include "scratch_database.h"
#include "sms_test_pdus.h"
#include "utils/sysset.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using mc::Reminder;

// Returns the member numbers in the order the query gives them, which is by member number.
QStringList listed(const QSqlDatabase& db, Reminder r, double n, const QDateTime& now)
{
    QStringList out;
    QSqlQuery q = mc::messages::reminderList(db, r, n, now);
    while (q.next())
        out << q.value(QStringLiteral("memberno")).toString();
    return out;
}

class ReminderLists : public mctest::EngineTest {};

TEST_P(ReminderLists, AtTheTurnOfTheYear)
{
    mc::db::exec(db(), QStringLiteral("insert into cardclass (cardno, cardname, classname) values ('0001', '储值', '储值卡'), "
                                      "('0002', '折扣', '折扣卡')"));
    const QVariantList members = {
        // memberno, birthday, lastnfdate, dqdate, curmoney, xfjf, cardno, cardstatus
        "b1", "1980-12-25 00:00:00", "2026-01-01 00:00:00", "2027-06-01 00:00:00", 50, 0, "0001", "正常",
        "b2", "1990-01-04 00:00:00", "2026-01-01 00:00:00", "2027-06-01 00:00:00", 50, 0, "0001", "正常",
        "b3", "1990-01-05 00:00:00", "2026-01-01 00:00:00", "2026-12-29 00:00:00", 8, 150, "0001", "注销",
        "b4", "1985-12-24 00:00:00", "2026-01-03 00:00:00", "2026-01-03 00:00:00", 8, 100, "0002", "正常",
    };
    // Each member takes eight values in a row; the member number also serves as truecard.
    for (int i = 0; i < members.size(); i += 8)
        mc::db::exec(db(), QStringLiteral("insert into membercurlist (memberno, truecard, birthday, lastnfdate, dqdate, curmoney, "
                                          "xfjf, cardno, cardstatus) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {members[i], members[i], members[i + 1], members[i + 2], members[i + 3], members[i + 4],
                      members[i + 5], members[i + 6], members[i + 7]});
    // A fixed time keeps the results independent of the day the test runs.
    const QDateTime now(QDate(2026, 12, 30), QTime(9, 0));
    // 5 days either side of 30 December run to 4 January.
    EXPECT_EQ(listed(db(), Reminder::Birthday, 5, now), (QStringList{"b1", "b2"}));
    // Expired yesterday is listed (cancelled or not); a card without a limit never is.
    EXPECT_EQ(listed(db(), Reminder::Expiry, 5, now), QStringList{"b3"});
    // Low balance: stored-value cards only, cancelled ones left out.
    EXPECT_TRUE(listed(db(), Reminder::LowBalance, 10, now).isEmpty());
    // A threshold of 50 lists both balances of exactly 50, so a balance equal to the threshold
    // counts as low. b3 stays out because it is cancelled, and b4 because of its card class.
    EXPECT_EQ(listed(db(), Reminder::LowBalance, 50, now), (QStringList{"b1", "b2"}));
    // b3, with 150 points, is listed although it is cancelled; b4, with exactly 100 points, is
    // not.
    EXPECT_EQ(listed(db(), Reminder::Points, 100, now), QStringList{"b3"});
}

MC_ENGINES(ReminderLists);

// The greeting for member 001, born today, typed in the SMS window opened by 发送短信 of the
// birthday reminder; the text the channel was given.
void sendBirthdayGreeting(const QSqlDatabase& db)
{
    Tfrmsrtx reminder(db);
    reminder.show();
    // ASSERT_EQ returns from this void helper, so a wrong list ends it before anything is sent.
    ASSERT_EQ(reminder.listedMembers(), QStringList{"001"});
    if (qEnvironmentVariableIsSet("MC_REMINDER_SHOT"))  // a picture of the window, for looking at
        reminder.grab().save(qEnvironmentVariable("MC_REMINDER_SHOT"));
    // Shared, so the texts the modal callback copies are still readable here after the callback
    // has returned.
    auto boxes = std::make_shared<QStringList>();
    // The SMS window is modal, so its steps are registered before the click that opens it and run
    // inside it.
    mctest::onNextModal<Tfrmsmssend>([boxes](Tfrmsmssend* sms) {
        EXPECT_EQ(sms->recipients(), QStringList{"001"});
        sms->findChild<QPlainTextEdit*>(QStringLiteral("smsnr"))->setPlainText(QStringLiteral("祝您生日快乐！"));
        sms->findChild<QCheckBox*>(QStringLiteral("addname"))->setChecked(true);
        // Both expected message boxes are answered with Ok. Their texts are kept so the second
        // one, the run's result message, can be checked once the window has closed.
        auto answered = mctest::answerMessageBoxes({QMessageBox::Ok, QMessageBox::Ok});
        sms->findChild<QPushButton*>(QStringLiteral("send"))->click();
        *boxes = *answered;
        sms->close();
    });
    reminder.findChild<QPushButton*>(QStringLiteral("sendsms"))->click();
    EXPECT_EQ(boxes->value(1), QStringLiteral("短信发送完成"));
}

class BirthdayGreeting : public testing::Test {
protected:
    void SetUp() override
    {
        // Points appPath at a fresh temporary folder, so each test starts with its own files.
        mc::appPath = dir.path() + QLatin1Char('/');
        mc::companyName = QStringLiteral("美美美容");
        // Member 001 is born on today's month and day in 1990, so the birthday reminder lists it
        // on whatever day the test runs.
        const QString today = QDate::currentDate().toString(QStringLiteral("1990-MM-dd 00:00:00"));
        mc::db::exec(scratch.db(), QStringLiteral("insert into membercurlist(memberno, truecard, membername, sex, movetel, "
                                                  "birthday, cardno) values ('001', 'A1', '张三', '男', '13800000009', ?, '0001'), "
                                                  "('002', 'A2', '李四', '女', '13800000002', '1990-07-01', '0001')"),
                     {today});
    }
    // The greeting 尊敬的 + name + 先生, then the typed text, two spaces and companyName, as body joins
    // them.
    const QString expected = QStringLiteral("尊敬的张三先生祝您生日快乐！  美美美容");
    QTemporaryDir dir;
    mctest::ScratchDatabase scratch{mctest::Engine::Sqlite};
};

TEST_F(BirthdayGreeting, ThroughTheModemTheRecordedPduDecodesBack)
{
    mc::sms::FakeModem fake;
    // Set only around the send, so that COM2 leads to the fake modem's device.
    qputenv("TAVRIK_COM2", fake.devicePath().toLocal8Bit());
    mc::writestr(QStringLiteral("smsset"), QStringLiteral("smsport"), QStringLiteral("COM2"));
    sendBirthdayGreeting(scratch.db());
    qunsetenv("TAVRIK_COM2");
    // A single PDU shows that the whole greeting fit in one segment.
    ASSERT_EQ(fake.pdus().size(), 1);
    std::printf("modem PDU (AT+CMGS=%03d): %s\n", fake.cmgsLengths()[0], fake.pdus()[0].constData());
    const auto decoded = mctest::gammuDecode(fake.pdus());
    // Decoding needs python3-gammu. Where CI is set, its absence is a failure; elsewhere the test
    // is skipped.
    if (!decoded) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "python3-gammu is missing (scripts/install-deps.sh installs it)";
        GTEST_SKIP() << "python3-gammu is not installed";
    }
    std::printf("decoded by python3-gammu: %s %s\n", qPrintable(decoded->value(0).number), qPrintable(decoded->value(0).text));
    // The decoded number carries a leading +, which the stored number does not have.
    EXPECT_EQ(decoded->value(0).number, QStringLiteral("+13800000009"));
    EXPECT_EQ(decoded->value(0).text, expected);
}

TEST_F(BirthdayGreeting, ThroughTheHttpGateway)
{
    mctest::HttpStub http;
    http.answer("/sms", {200, "OK"});
    {
        // The scope ends before the send, so QSettings writes the keys to the file before the
        // gateway library reads it.
        QSettings ini(mc::syssetPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("smsgateway/count"), 1);
        ini.setValue(QStringLiteral("smsgateway/name1"), QStringLiteral("本地网关"));
        ini.setValue(QStringLiteral("smsgateway/url1"),
                     QStringLiteral("http://127.0.0.1:%1/sms?to={mobile}&text={text}").arg(http.port()));
        ini.setValue(QStringLiteral("smsgateway/ok1"), QStringLiteral("OK"));
    }
    mc::writestr(QStringLiteral("smsset"), QStringLiteral("smswebfs"), QStringLiteral("1"));
    mc::writestr(QStringLiteral("smsset"), QStringLiteral("smswg"), QStringLiteral("本地网关"));
    mc::writestr(QStringLiteral("smsset"), QStringLiteral("smsdll"), QStringLiteral(MC_SMS_GATEWAY_LIBRARY));
    sendBirthdayGreeting(scratch.db());
    ASSERT_EQ(http.requests().size(), 1);
    std::printf("gateway request: %s\n", http.requests()[0].target.constData());
    // text is the last parameter of the URL template, so everything after "text=" is the encoded
    // message; decoding it must give the expected greeting.
    EXPECT_EQ(QUrl::fromPercentEncoding(http.requests()[0].target.mid(http.requests()[0].target.indexOf("text=") + 5)), expected);
    // The delivered segment was logged in smssend with the member's mobile number.
    EXPECT_EQ(mc::db::scalar(scratch.db(), QStringLiteral("select movetel from smssend")).toString(), QStringLiteral("13800000009"));
}

}  // namespace
