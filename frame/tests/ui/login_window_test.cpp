// The login and account-set windows on the real catalogue and demonstration set.

#include "data_files.h"
#include "database.h"
#include "frmuserload.h"
#include "frmztgl.h"
#include "globals.h"
#include "modal_answer.h"
#include "modal_steps.h"
#include "password_hash.h"
#include "qt_print.h"
#include "scratch_database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Each test gets a fresh data folder, with the catalogue and the demonstration set opened under
// the shared connection names the windows use. TearDown clears the globals that a login sets.
class LoginWindow : public testing::Test {
protected:
    void SetUp() override
    {
        mc::appPath = dir.path() + "/";
        mc::populateDataFolder(mc::appPath);
        mc::db::openSqlite(mc::db::catalogueConnection, mc::catalogueFile(mc::appPath));
        mc::db::openSqlite(mc::db::accountConnection, mc::accountSetFile(mc::appPath, mc::demoSetName));
    }
    void TearDown() override
    {
        mc::db::closeConnection(mc::db::catalogueConnection);
        mc::db::closeConnection(mc::db::accountConnection);
        mc::appPath.clear();
        mc::operatorCode.clear();
        mc::operatorName.clear();
    }
    // A child widget is found by object name. A missing one is recorded as a test failure that
    // names it.
    template <typename T>
    static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QTemporaryDir dir;
};

TEST_F(LoginWindow, OpensOnTheDemoSetWithItsNotesAndTheLastOperator)
{
    // Constructing the window fills it. No show is needed for these checks.
    Tfrmuserload w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("用户登录"));
    EXPECT_EQ(child<QComboBox>(w, "scbzt")->currentText(), QStringLiteral("测试帐套"));
    EXPECT_EQ(child<QLineEdit>(w, "sEdit2")->text(), "735146");
    EXPECT_EQ(child<QLineEdit>(w, "sEdit3")->text(), QStringLiteral("系统管理员"));
    EXPECT_FALSE(child<QLabel>(w, "Label2")->isHidden());
    EXPECT_EQ(child<QLabel>(w, "Label3")->text(), QStringLiteral("正式使用本软件时请在帐套管理中创建新的帐套"));
    EXPECT_EQ(child<QLineEdit>(w, "sEdit1")->echoMode(), QLineEdit::Password);
    // Constructing the window also sets the global account-set name from the selected set.
    EXPECT_EQ(mc::accountSet, "test");
}

TEST_F(LoginWindow, EnterPadsTheCodeAndAWrongPasswordKeepsTheWindowOpen)
{
    Tfrmuserload w;
    w.show();
    auto* code = child<QLineEdit>(w, "sEdit2");
    code->setText("1");
    // Return in the code field pads the code with zeros to eight digits, "1" to "00000001", and
    // fills in that operator's name.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(code->text(), "00000001");
    EXPECT_EQ(child<QLineEdit>(w, "sEdit3")->text(), QStringLiteral("张三"));

    child<QLineEdit>(w, "sEdit1")->setText("wrong");
    // The box is answered before the click, so the modal message is closed and its text captured.
    auto message = mctest::answerNextMessageBox();
    child<QPushButton>(w, "sBitBtn1")->click();
    EXPECT_EQ(*message, QStringLiteral("登录口令错误"));
    EXPECT_TRUE(w.isVisible());
    // A rejected password leaves no operator recorded.
    EXPECT_TRUE(mc::operatorCode.isEmpty());

    child<QLineEdit>(w, "sEdit1")->setText("1");
    child<QPushButton>(w, "sBitBtn1")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(mc::operatorCode, "00000001");
    EXPECT_EQ(mc::operatorName, QStringLiteral("张三"));
}

TEST_F(LoginWindow, EnterInThePasswordMovesToOkAndASecondEnterLogsIn)
{
    Tfrmuserload w;
    w.show();
    // Focus only moves between widgets in an active window, so the test waits until this one is
    // active.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* password = child<QLineEdit>(w, "sEdit1");
    password->setFocus();
    QTest::keyClicks(password, mc::initialAdminPassword);
    QTest::keyClick(password, Qt::Key_Return);
    // The first Return only moves focus to the OK button and does not log in.
    EXPECT_TRUE(mc::operatorCode.isEmpty());
    auto* ok = child<QPushButton>(w, "sBitBtn1");
    ASSERT_TRUE(ok->hasFocus());
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(mc::operatorCode, "735146");
}

TEST_F(LoginWindow, NewAccountSetWindowCreatesTheSetAndStaysOpen)
{
    Tfrmztlr w;
    w.show();
    child<QLineEdit>(w, "DBEdit1")->setText("shop1");
    child<QLineEdit>(w, "DBEdit2")->setText(QStringLiteral("一号店"));
    auto message = mctest::answerNextMessageBox();
    child<QPushButton>(w, "BitBtn1")->click();
    EXPECT_EQ(*message, QStringLiteral("帐套创建成功"));
    // The creation window stays open after success, ready for another set.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(QFileInfo::exists(mc::accountSetFile(mc::appPath, "shop1")));

    // The same name again is refused with its message.
    child<QLineEdit>(w, "DBEdit1")->setText("shop1");
    child<QLineEdit>(w, "DBEdit2")->setText(QStringLiteral("又一个"));
    message = mctest::answerNextMessageBox();
    child<QPushButton>(w, "BitBtn1")->click();
    EXPECT_EQ(*message, QStringLiteral("该帐套名称已经存在"));

    // The login window lists it the next time it is shown.
    Tfrmuserload login;
    // A new login window reads the catalogue when built. It lists two sets: the demonstration set
    // and shop1.
    EXPECT_EQ(login.findChild<QComboBox*>("scbzt")->count(), 2);
}

TEST_F(LoginWindow, AccountSetWindowListsTheCatalogueAndSaysWhenItCannotBeRead)
{
    {
        Tfrmztgl w;
        const QAbstractItemModel* model = child<QTableView>(w, "DBGrid1")->model();
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->index(0, 0).data().toString(), "test");
        EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("测试帐套"));
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("最后登陆时间"));
    }
    // Dropping the catalogue's set table makes the next list window fail as it loads.
    mc::db::exec(QSqlDatabase::database(mc::db::catalogueConnection), "drop table sjklj");
    auto message = mctest::answerNextMessageBox();
    Tfrmztgl w;
    // The error appears in a message box during construction, and the grid is left with no rows.
    EXPECT_TRUE(message->contains(QStringLiteral("错误:"))) << message->toStdString();
    EXPECT_EQ(child<QTableView>(w, "DBGrid1")->model()->rowCount(), 0);
}

TEST_F(LoginWindow, NewServerSetIsTestedAndCreatedFromTheWindow)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    mctest::ScratchDatabase server(mctest::Engine::Postgres, false);
    const mc::db::ServerSettings pg = *mctest::testServer();
    Tfrmztlr w;
    w.show();
    auto* host = child<QLineEdit>(w, "edHost");
    // While the set is a file set, the server fields are hidden.
    EXPECT_FALSE(host->isVisible());  // a file set needs no server
    child<QComboBox>(w, "cbKind")->setCurrentText(QStringLiteral("服务器"));
    EXPECT_TRUE(host->isVisible());
    child<QLineEdit>(w, "DBEdit1")->setText("branch");
    child<QLineEdit>(w, "DBEdit2")->setText(QStringLiteral("分店服务器"));
    host->setText(pg.host);
    child<QLineEdit>(w, "edDatabase")->setText(server.db().databaseName());
    child<QLineEdit>(w, "edUser")->setText(pg.user);

    // Nothing listens on port 1: a clear message, and nothing listed.
    child<QSpinBox>(w, "edPort")->setValue(1);
    // Both the connection test and the create button report the refused port.
    auto message = mctest::answerNextMessageBox();
    child<QPushButton>(w, "btnTest")->click();
    EXPECT_TRUE(message->startsWith(QStringLiteral("无法连接数据库服务器"))) << message->toStdString();
    message = mctest::answerNextMessageBox();
    child<QPushButton>(w, "BitBtn1")->click();
    EXPECT_TRUE(message->startsWith(QStringLiteral("无法连接数据库服务器"))) << message->toStdString();

    child<QSpinBox>(w, "edPort")->setValue(pg.port);
    message = mctest::answerNextMessageBox();
    child<QPushButton>(w, "btnTest")->click();
    EXPECT_EQ(*message, QStringLiteral("连接成功"));
    message = mctest::answerNextMessageBox();
    child<QPushButton>(w, "BitBtn1")->click();
    EXPECT_EQ(*message, QStringLiteral("帐套创建成功"));

    Tfrmztgl list;
    const QAbstractItemModel* model = child<QTableView>(list, "DBGrid1")->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), "branch");
    // Exactly one row exists on the server for that operator code, so creating the set wrote it
    // once.
    EXPECT_EQ(mc::db::scalar(server.db(), "select count(*) from gsyg where ygid = '735146'").toInt(), 1);

    // A further till types the same server: declining lists nothing, agreeing lists the set
    // that is there, and the server keeps its rows.
    const auto listed = [] {
        return mc::db::scalar(QSqlDatabase::database(mc::db::catalogueConnection), "select count(*) from sjklj where ztmc = 'till2'").toInt();
    };
    child<QLineEdit>(w, "DBEdit1")->setText("till2");
    child<QLineEdit>(w, "DBEdit2")->setText(QStringLiteral("二号收银机"));
    // The answers are used in order: No to the first box, then Ok to the one that follows.
    auto answers = mctest::answerMessageBoxes({QMessageBox::No, QMessageBox::Ok});
    child<QPushButton>(w, "BitBtn1")->click();
    ASSERT_EQ(answers->size(), 2);
    EXPECT_TRUE((*answers)[0].startsWith(QStringLiteral("该数据库中已经有帐套"))) << (*answers)[0].toStdString();
    EXPECT_EQ((*answers)[1], QStringLiteral("该数据库中已经有帐套，请换一个数据库"));
    EXPECT_EQ(listed(), 0);
    // Agreeing adds a catalogue entry for the set already on the server. The row count below shows
    // that nothing was written again.
    answers = mctest::answerMessageBoxes({QMessageBox::Yes, QMessageBox::Ok});
    child<QPushButton>(w, "BitBtn1")->click();
    ASSERT_EQ(answers->size(), 2);
    EXPECT_EQ((*answers)[1], QStringLiteral("帐套已加入本机的帐套列表"));
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(mc::db::scalar(server.db(), "select count(*) from gsyg where ygid = '735146'").toInt(), 1);
}

TEST_F(LoginWindow, MoveToServerCopiesTheSetAndTheLoginWindowLetsGoOfTheFile)
{
    MC_REQUIRE_ENGINE(mctest::Engine::Postgres);
    mctest::ScratchDatabase server(mctest::Engine::Postgres, false);
    const mc::db::ServerSettings pg = *mctest::testServer();
    // The fixture's connection is closed so the login window opens the set itself.
    mc::db::closeConnection(mc::db::accountConnection);
    Tfrmuserload login;  // opens the demonstration set's file
    ASSERT_TRUE(QSqlDatabase::database(mc::db::accountConnection, false).isOpen());

    QStringList said;
    int barSeen = -1;
    // The handlers are nested. The outer one runs when the set list opens modally, and the inner
    // one must be registered before btnMigrate opens the migration window from it.
    auto moved = mctest::onNextModal<Tfrmztgl>([&](Tfrmztgl* list) {
        auto worked = mctest::onNextModal<Tfrmztqy>([&](Tfrmztqy* move) {
            child<QLineEdit>(*move, "edHost")->setText(pg.host);
            child<QSpinBox>(*move, "edPort")->setValue(pg.port);
            child<QLineEdit>(*move, "edDatabase")->setText(server.db().databaseName());
            child<QLineEdit>(*move, "edUser")->setText(pg.user);
            auto answers = mctest::answerMessageBoxes({QMessageBox::Yes, QMessageBox::Ok});
            child<QPushButton>(*move, "btnStart")->click();
            said = *answers;
            // The bar is read while the migration window is still open. It shows 100 after a full
            // copy.
            barSeen = child<QProgressBar>(*move, "ProgressBar1")->value();
        });
        child<QTableView>(*list, "DBGrid1")->selectRow(0);
        child<QPushButton>(*list, "btnMigrate")->click();
        // Accepting the list ends its modal loop, so the click on the login window below can
        // return.
        list->accept();
    });
    // This button opens the set list modally, and the handlers above run inside that call.
    login.findChild<QPushButton*>("sBitBtn3")->click();
    ASSERT_TRUE(*moved);
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("迁移完成"))) << said[1].toStdString();
    EXPECT_EQ(barSeen, 100);

    // The login window now works on the server, not on the renamed file.
    const QSqlDatabase db = QSqlDatabase::database(mc::db::accountConnection, false);
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(mc::db::engineOf(db), mctest::Engine::Postgres);
    // The set's file no longer exists under its own name.
    EXPECT_FALSE(QFileInfo::exists(mc::accountSetFile(mc::appPath, mc::demoSetName)));
}
