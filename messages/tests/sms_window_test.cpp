// 短信发送内容 against the fake modem: three members, one without a mobile number, then a run
// stopped with "停止" while the first member's message is going out.

#include "database.h"
#include "fake_modem.h"
#include "frmsmssend.h"
#include "globals.h"
#include "modal_steps.h"
#include "scratch_database.h"
#include "utils/sysset.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SmsWindow, SendsThroughTheModemAndStopsAfterTheCurrentMember)
{
    // A scratch SQLite database with three members; 002 has no mobile number.
    mctest::ScratchDatabase scratch(mctest::Engine::Sqlite);
    mc::db::exec(scratch.db(), QStringLiteral("insert into membercurlist(memberno, truecard, membername, sex, movetel, cardno) values"
                                              "('001', 'A1', '王芳', '女', '13800000001', '0001'),"
                                              "('002', 'A2', '李明', '男', '', '0001'),"
                                              "('003', 'A3', '赵强', '男', '13800000003', '0001')"));
    QTemporaryDir dir;
    // mc::appPath points at the temporary directory before the settings below are written.
    mc::appPath = dir.path() + QLatin1Char('/');
    // The company name ends each message, as the logged texts show.
    mc::companyName = QStringLiteral("美美美容");
    mc::sms::FakeModem fake;
    // The environment maps COM1 to the fake modem's device; it is unset at the end of the test.
    qputenv("TAVRIK_COM1", fake.devicePath().toLocal8Bit());
    // The run goes out through the modem on COM1 at 9600, as the PDUs recorded by the fake show.
    mc::writestr(QStringLiteral("smsset"), QStringLiteral("smsport"), QStringLiteral("COM1"));
    mc::writestr(QStringLiteral("smsset"), QStringLiteral("smssv"), QStringLiteral("9600"));

    Tfrmsmssend window(scratch.db());
    window.setRecipients({QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")});
    window.show();
    window.findChild<QPlainTextEdit*>(QStringLiteral("smsnr"))->setPlainText(QStringLiteral("生日快乐"));
    window.findChild<QCheckBox*>(QStringLiteral("addname"))->setChecked(true);
    auto* send = window.findChild<QPushButton*>(QStringLiteral("send"));
    auto* stop = window.findChild<QPushButton*>(QStringLiteral("stop"));
    auto* list = window.findChild<QTableWidget*>(QStringLiteral("recipients"));
    EXPECT_FALSE(stop->isVisible());

    // MC_SMS_SHOT names a picture of the window taken in the middle of the run, for looking at.
    auto* shot = new QTimer(&window);
    shot->setInterval(1);
    QObject::connect(shot, &QTimer::timeout, [&] {
        if (window.running() && list->item(0, 3)->text().size() > 0) {
            window.grab().save(qEnvironmentVariable("MC_SMS_SHOT"));
            shot->stop();
        }
    });
    if (qEnvironmentVariableIsSet("MC_SMS_SHOT"))
        shot->start();
    // Answers the next two message boxes with Ok and records their texts: the confirmation and the
    // final report.
    auto boxes = mctest::answerMessageBoxes({QMessageBox::Ok, QMessageBox::Ok});
    send->click();
    // The seven-character greeting, four text characters, two spaces and four company characters
    // make 17, which fits one segment.
    EXPECT_EQ(*boxes, (QStringList{QStringLiteral("确认发送短信，将分为1段发送"), QStringLiteral("短信发送完成")}));
    EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("发送成功"));
    EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("没有手机号码"));
    EXPECT_EQ(list->item(2, 3)->text(), QStringLiteral("发送成功"));
    // Two PDUs, because 002 has no mobile number and is passed over.
    ASSERT_EQ(fake.pdus().size(), 2);
    EXPECT_TRUE(fake.pdus()[0].startsWith("0011000B913108000000F1000800"));  // to 13800000001 in UCS-2
    EXPECT_EQ(mc::db::firstColumn(scratch.db(), QStringLiteral("select smsnr from smssend order by pid")),
              (QStringList{QStringLiteral("尊敬的王芳小姐生日快乐  美美美容"), QStringLiteral("尊敬的赵强先生生日快乐  美美美容")}));
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(window.findChild<QProgressBar*>(QStringLiteral("progress"))->isVisible());

    // "停止" pressed while the first member's message is on its way.
    auto* press = new QTimer(&window);
    press->setInterval(1);
    QObject::connect(press, &QTimer::timeout, [&] {
        if (stop->isVisible() && window.running()) {
            stop->click();
            press->stop();
        }
    });
    press->start();
    boxes = mctest::answerMessageBoxes({QMessageBox::Ok, QMessageBox::Ok});
    // The list is replaced, so row 0 is now 003 and row 1 is 001.
    window.setRecipients({QStringLiteral("003"), QStringLiteral("001")});
    send->click();
    EXPECT_EQ(boxes->value(1), QStringLiteral("短信发送已停止"));
    // One more PDU, for 003 only; 001's row stays blank and the log grows from 2 rows to 3.
    EXPECT_EQ(fake.pdus().size(), 3);
    EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("发送成功"));
    EXPECT_EQ(list->item(1, 3)->text(), QString());
    EXPECT_EQ(mc::db::scalar(scratch.db(), QStringLiteral("select count(*) from smssend")).toInt(), 3);
    qunsetenv("TAVRIK_COM1");
}

}  // namespace
