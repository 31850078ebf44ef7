// The system-settings window, driven through its controls.

#include "database.h"
#include "fake_modem.h"
#include "frmsysset.h"
#include "globals.h"
#include "modal_answer.h"
#include "qt_print.h"
#include "scratch_database.h"
#include "settings_cache.h"
#include "utils/password.h"
#include "utils/sysset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Each test gets a fresh temporary folder as appPath, the account set "shop", an emptied settings
// cache and a new SQLite scratch database on the account connection; TearDown closes that
// connection and resets every global it touched.
class SettingsWindow : public testing::Test {
protected:
    void SetUp() override
    {
        mc::appPath = folder.path() + "/";
        mc::accountSet = "shop";
        mc::settings = {};
        set.emplace(mctest::Engine::Sqlite);
        // Any connection left under the account name is closed first, so the scratch set can
        // connect under it.
        mc::db::closeConnection(mc::db::accountConnection);
        set->connect(mc::db::accountConnection);
    }
    void TearDown() override
    {
        mc::db::closeConnection(mc::db::accountConnection);
        mc::appPath.clear();
        mc::accountSet.clear();
        mc::backupPath.clear();
        mc::settings = {};
    }
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a value; a
    // missing child is reported by its name and null is returned.
    template <typename T>
    static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Shown and active, so that focus can be asserted.
    static void showActive(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Arms the answer, clicks BitBtn1 and returns the box text; every save in these tests raises a
    // box, a refusal or the completion message.
    QString save(Tfrmsysset& w)
    {
        auto message = mctest::answerNextMessageBox();
        child<QPushButton>(w, "BitBtn1")->click();
        return *message;
    }
    QTemporaryDir folder;
    std::optional<mctest::ScratchDatabase> set;
};

TEST_F(SettingsWindow, TheModemTestFindsTheModemOnTheChosenPort)
{
    mc::sms::FakeModem modem;
    // The environment variable points port com3 at the fake modem's device and is removed right
    // after the test click; the modem is expected to receive ATE0 first and smssv to read 2400.
    qputenv("TAVRIK_COM3", modem.devicePath().toLocal8Bit());
    Tfrmsysset w;
    child<QComboBox>(w, "smsport")->setCurrentText(QStringLiteral("com3"));
    auto message = mctest::answerNextMessageBox();
    child<QPushButton>(w, "smstest")->click();
    qunsetenv("TAVRIK_COM3");
    EXPECT_EQ(*message, QStringLiteral("监测到一个短信设备"));
    EXPECT_EQ(child<QLineEdit>(w, "smssv")->text(), QStringLiteral("2400"));
    EXPECT_EQ(child<QComboBox>(w, "smsport")->currentText(), QStringLiteral("com3"));
    EXPECT_EQ(modem.commands().value(0), "ATE0");
}

TEST_F(SettingsWindow, TheGatewayListComesFromTheGatewayLibrary)
{
    // Gateway names and the library path are stored before the window is built, since the test
    // expects the list filled when the window is made: a count of 2, with name2 at index 1.
    QSettings ini(mc::syssetPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("smsgateway/count"), 2);
    ini.setValue(QStringLiteral("smsgateway/name1"), QStringLiteral("甲网关"));
    ini.setValue(QStringLiteral("smsgateway/name2"), QStringLiteral("乙网关"));
    ini.sync();
    mc::writestr(QStringLiteral("smsset"), QStringLiteral("smsdll"), QStringLiteral(MC_SMS_GATEWAY_LIBRARY));
    Tfrmsysset w;
    auto* gateways = child<QComboBox>(w, "smswg");
    ASSERT_EQ(gateways->count(), 2);
    EXPECT_EQ(gateways->itemText(1), QStringLiteral("乙网关"));
}

TEST_F(SettingsWindow, OpensOnTheFirstPageWithTheDefaultsShown)
{
    Tfrmsysset w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统设置"));
    auto* pages = child<QTabWidget>(w, "PageControl1");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(2), QStringLiteral("短信设置"));
    EXPECT_EQ(pages->currentIndex(), 0);
    // Opening the window leaves exactly one sysset row.
    EXPECT_EQ(mc::db::scalar(set->db(), "select count(*) from sysset").toInt(), 1);
    EXPECT_EQ(child<QLineEdit>(w, "txdays")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(w, "yetxje")->text(), "10");
    EXPECT_EQ(child<QLineEdit>(w, "jftx")->text(), "18");
    EXPECT_EQ(child<QLineEdit>(w, "memberws")->text(), "8");
    EXPECT_EQ(child<QLineEdit>(w, "jeblxs")->text(), "1");
    EXPECT_TRUE(child<QCheckBox>(w, "xfdyxp")->isChecked());
    // The gateway password field shows a ten-asterisk placeholder, not the stored text.
    EXPECT_EQ(child<QLineEdit>(w, "loadmm")->text(), "**********");
    EXPECT_TRUE(child<QLineEdit>(w, "autobppath")->isReadOnly());
    EXPECT_TRUE(child<QCheckBox>(w, "sjtx")->isHidden());
    EXPECT_TRUE(child<QCheckBox>(w, "jfkfhck")->isHidden());

    // Only one of the two message groups is usable.
    auto* web = child<QGroupBox>(w, "webGroup");
    auto* phone = child<QGroupBox>(w, "phoneGroup");
    // The web group starts disabled; checking smswebfs swaps which group is enabled.
    EXPECT_FALSE(web->isEnabled());
    EXPECT_TRUE(phone->isEnabled());
    child<QRadioButton>(w, "smswebfs")->setChecked(true);
    EXPECT_TRUE(web->isEnabled());
    EXPECT_FALSE(phone->isEnabled());
}

TEST_F(SettingsWindow, DigitEditsTakeDigitsAndEnterMovesOn)
{
    Tfrmsysset w;
    showActive(w);
    auto* days = child<QLineEdit>(w, "txdays");
    days->clear();
    // txdays drops letters and the dot, so "1a.2" becomes "12"; dyys keeps one dot, so "2.5x"
    // becomes "2.5".
    QTest::keyClicks(days, "1a.2");
    EXPECT_EQ(days->text(), "12");
    auto* copies = child<QLineEdit>(w, "dyys");
    copies->clear();
    QTest::keyClicks(copies, "2.5x");
    EXPECT_EQ(copies->text(), "2.5");

    days->setFocus();
    ASSERT_TRUE(days->hasFocus());
    // Return moves focus off the field, and the window stays open, so no default button fired.
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(days->hasFocus());
    EXPECT_TRUE(w.isVisible());  // Enter pressed no button
}

TEST_F(SettingsWindow, AFailedCheckShowsItsMessageFocusesTheFieldAndSavesNothing)
{
    Tfrmsysset w;
    showActive(w);
    // The points check fails while jeblxs holds a valid 3, and the table still holds 1, so nothing
    // was written.
    child<QCheckBox>(w, "usejftx")->setChecked(true);
    child<QLineEdit>(w, "jftx")->clear();
    child<QLineEdit>(w, "jeblxs")->setText("3");
    EXPECT_EQ(save(w), QStringLiteral("积分提醒必须设置积分"));
    // The offscreen platform does not hand the activation back after a message box, so the
    // window's own focus widget is what tells.
    EXPECT_EQ(w.focusWidget(), child<QLineEdit>(w, "jftx"));
    EXPECT_EQ(mc::db::scalar(set->db(), "select jeblxs from sysset").toInt(), 1);

    // A failing field on another page brings its page forward.
    child<QLineEdit>(w, "jeblxs")->clear();
    // jftx is still empty, so getting this message shows the decimals check runs before the points
    // check; page 1 is the one holding jeblxs.
    EXPECT_EQ(save(w), QStringLiteral("消费金额保留小数位数必须录入"));
    EXPECT_EQ(child<QTabWidget>(w, "PageControl1")->currentIndex(), 1);
    EXPECT_EQ(w.focusWidget(), child<QLineEdit>(w, "jeblxs"));
}

TEST_F(SettingsWindow, DecimalsBeyondFourAreRefusedOnTheirPage)
{
    Tfrmsysset w;
    showActive(w);
    child<QLineEdit>(w, "jeblxs")->setText("5");
    // 5 is outside 0 to 4, so neither the table nor the settings cache changes from 1.
    EXPECT_EQ(save(w), QStringLiteral("消费金额保留小数位数应在0到4之间"));
    EXPECT_EQ(child<QTabWidget>(w, "PageControl1")->currentIndex(), 1);
    EXPECT_EQ(w.focusWidget(), child<QLineEdit>(w, "jeblxs"));
    EXPECT_EQ(mc::db::scalar(set->db(), "select jeblxs from sysset").toInt(), 1);
    EXPECT_EQ(mc::settings.jeblxs, 1);
}

TEST_F(SettingsWindow, SavingWithEverythingOffAndEmptyFieldsStoresTheDefaultsAndRefreshesTheCache)
{
    // An encoded gateway password is stored before the window opens; saving with the placeholder
    // untouched must keep it.
    mc::writestr("smsset", "loadmm", mc::encodepwd("secret"));
    Tfrmsysset w;
    for (const char* box : {"srtx", "dqtx", "yetx", "usejftx", "xfdyxp", "zcdyxp", "xkdyxp"})
        child<QCheckBox>(w, box)->setChecked(false);
    for (const char* edit : {"txdays", "dqtxday", "yetxje", "jftx", "dyys", "xfqkh", "xfhkh", "memberws", "ygws"})
        child<QLineEdit>(w, edit)->clear();
    // 0 is the lowest accepted count of decimals.
    child<QLineEdit>(w, "jeblxs")->setText("0");
    child<QLineEdit>(w, "receiptTitle1")->setText("好运洗车");
    child<QComboBox>(w, "xpprintmode")->setCurrentText("POS打印机");
    child<QLineEdit>(w, "dwname")->setText("好运洗车");

    EXPECT_EQ(save(w), QStringLiteral("保存完成"));
    // Emptied fields are refilled after saving: ygws with 8, xfqkh with 0.
    EXPECT_EQ(child<QLineEdit>(w, "ygws")->text(), "8");
    EXPECT_EQ(child<QLineEdit>(w, "xfqkh")->text(), "0");
    EXPECT_EQ(mc::db::scalar(set->db(), "select ygws from sysset").toInt(), 8);
    EXPECT_EQ(mc::db::scalar(set->db(), "select dwname from sysset").toString(), QStringLiteral("好运洗车"));
    EXPECT_EQ(mc::readstr("sys", "xpprintmode"), QStringLiteral("POS打印机"));
    EXPECT_EQ(mc::decodepwd(mc::readstr("smsset", "loadmm")), "secret");  // placeholder untouched
    EXPECT_EQ(mc::settings.jeblxs, 0);
    // Choosing "POS打印机" gives receiptPrinterKind 1 in the refreshed cache.
    EXPECT_EQ(mc::settings.receiptPrinterKind, 1);
    EXPECT_EQ(mc::settings.receiptTitle1, QStringLiteral("好运洗车"));

    // A new gateway password replaces the stored one.
    child<QLineEdit>(w, "loadmm")->setText("neu");
    EXPECT_EQ(save(w), QStringLiteral("保存完成"));
    EXPECT_EQ(mc::decodepwd(mc::readstr("smsset", "loadmm")), "neu");
}

TEST_F(SettingsWindow, TheBackupChooserPutsTheFolderOfThePickedFile)
{
    Tfrmsysset w;
    w.show();
    const QString target = folder.path() + "/elsewhere/x.bp";
    QDir().mkpath(folder.path() + "/elsewhere");
    QString proposed;
    // The timer fires while the click is running the file dialog; it records the proposed file,
    // picks target and accepts. The ASSERT here returns from the lambda only.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->selectedFiles().value(0);
        dialog->selectFile(target);
        static_cast<QDialog*>(dialog)->accept();
    });
    child<QPushButton>(w, "autobpbutton")->click();
    // The proposal is appPath plus the account set name plus "bp/autobp.bp", here
    // "shopbp/autobp.bp"; the field then takes the picked file's folder with a trailing slash.
    EXPECT_EQ(proposed, mc::appPath + "shopbp/autobp.bp");
    EXPECT_EQ(child<QLineEdit>(w, "autobppath")->text(), folder.path() + "/elsewhere/");
}
