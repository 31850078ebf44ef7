// Walks the frame's windows on a real display and saves a screenshot of each, for looking at
// layouts and glyphs by eye: xvfb-run -a -s "-screen 0 1280x1024x24" membercard-screen-tour DIR
// It also prints how long the process took from its start to the painted login window.

#include "app_locale.h"
#include "data_files.h"
#include "database.h"
#include "demo_data.h"
#include "frmmemberedit.h"
#include "frmmemberzhcx.h"
#include "frame_windows.h"
#include "frmmain.h"
#include "frmuserload.h"
#include "globals.h"
#include "members_windows.h"
#include "password_hash.h"
#include "pickers.h"
#include "register_member_fields.h"
#include "sales_windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <unistd.h>

namespace {

// Folder for the screenshots, set once in main from argv[1] or the current directory and read by
// shoot.
QString outDir;

// Milliseconds since this process started, from the kernel's record of its start.
double sinceProcessStart()
{
    // Returns -1 when either proc file cannot be opened, which main then prints as the figure.
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    // After ") " the first field is field 3, so index 19 is field 22, the start time in clock
    // ticks since boot; a short line gives an empty value and so 0.
    const double startTicks = fields.value(19).toDouble();  // field 22 of the whole line
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    // Example: uptime 1000.50 s and start 99950 ticks at 100 ticks per second, which is 999.50 s,
    // give (1000.50 - 999.50) * 1000 = 1000 ms; precision is one clock tick.
    return (up - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0;
}

void shoot(const char* name)
{
    // The wait lets pending layout and paints land first; grabWindow(0) takes the whole screen, so
    // every window on the display is in the shot, saved as name.png in outDir and replacing any
    // earlier file.
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(outDir + u'/' + QLatin1String(name) + ".png");
}

// Notes the time of the first Paint event on the watched object; at stays -1 until then and later
// paints leave it, and every event is still passed on.
class FirstPaint : public QObject {
public:
    using QObject::QObject;
    double at = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && at < 0)
            at = sinceProcessStart();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mc::useChineseLocale();
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTextStream out(stdout);
    QTemporaryDir data;
    // The data folder lives in a temporary directory removed at exit; it is built, both databases
    // are opened and the window kinds are registered before the first window is made.
    mc::appPath = data.path() + u'/';
    mc::demo::installDemoFiller();
    mc::populateDataFolder(mc::appPath);
    mc::db::openSqlite(mc::db::catalogueConnection, mc::catalogueFile(mc::appPath));
    mc::db::openSqlite(mc::db::accountConnection, mc::accountSetFile(mc::appPath, mc::demoSetName));
    mc::registerFrameWindows();
    mc::members::registerFieldWindows();
    mc::members::registerWindows();
    mc::sales::registerWindows();

    auto* login = new Tfrmuserload;
    FirstPaint paint;
    login->installEventFilter(&paint);
    login->show();
    // Waits up to 5000 ms; on timeout at stays -1 and the line below prints -1.
    if (!QTest::qWaitFor([&paint] { return paint.at >= 0; }, 5000))
        out << "the login window was not painted" << Qt::endl;
    out << "login window painted " << qRound(paint.at) << " ms after the process started (first start: data folder built)" << Qt::endl;
    shoot("1-login");
    // Logs in by typing into the login's own fields and clicking its button; the login is then
    // deleted and the main window built here, not by the login.
    login->findChild<QLineEdit*>(QStringLiteral("sEdit2"))->setText(QStringLiteral("735146"));
    login->findChild<QLineEdit*>(QStringLiteral("sEdit1"))->setText(mc::initialAdminPassword);
    login->findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->click();
    delete login;

    Tfrmmain main;
    main.setBackupOnClose(false);
    main.setGeometry(main.screen()->availableGeometry());
    main.showMaximized();
    main.FormShow();
    shoot("2-main");
    // Opens menu N1 by making its action active in the menu bar; skipped when no such menu exists.
    if (auto* menu = main.findChild<QMenu*>(QStringLiteral("N1"))) {
        main.menuBar()->setActiveAction(menu->menuAction());
        shoot("3-main-menu");
        menu->hide();
    }

    main.action(QStringLiteral("Q1"))->trigger();
    // Each dialog is looked up by object name among main's children after its action fires; when
    // it is not found its shot is skipped.
    if (auto* qx = main.findChild<QDialog*>(QStringLiteral("frmqx"))) {
        qx->findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(1);
        shoot("4-permissions");
        qx->close();
    }
    main.action(QStringLiteral("T1"))->trigger();
    if (auto* sysset = main.findChild<QDialog*>(QStringLiteral("frmsysset"))) {
        auto* pages = sysset->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        // One shot per settings tab, numbered from 1.
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            shoot(QStringLiteral("5-settings-%1").arg(i + 1).toLatin1().constData());
        }
        sysset->close();
    }
    main.action(QStringLiteral("G1"))->trigger();
    shoot("6-about");
    // Closes whatever modal window is active; when none is, nothing is closed.
    if (auto* about = QApplication::activeModalWidget())
        about->close();

    // The child windows: opened, tiled side by side and one above the other, then cascaded.
    main.action(QStringLiteral("S1"))->trigger();
    shoot("7-goods");
    main.action(QStringLiteral("N3"))->trigger();
    shoot("8-card-classes");
    main.action(QStringLiteral("N25"))->trigger();
    shoot("9-tiled-side-by-side");
    main.action(QStringLiteral("N24"))->trigger();
    shoot("10-tiled-one-above-the-other");
    main.action(QStringLiteral("N23"))->trigger();
    shoot("11-cascaded");
    // All child windows are closed before the modal custom-field windows open.
    main.findChild<QMdiArea*>(QStringLiteral("mdi"))->closeAllSubWindows();

    for (const char* item : {"N5", "L1"}) {
        main.action(QLatin1String(item))->trigger();
        // The pointer is compared with "N5" to choose the file name for each of the two items.
        shoot(item == QLatin1String("N5") ? "12-custom-fields" : "13-custom-field-subsets");
        if (auto* window = QApplication::activeModalWidget())
            window->close();
    }
    // Built directly on the account connection rather than through a menu action.
    Tfrmhyxz members(QSqlDatabase::database(mc::db::accountConnection));
    members.show();
    shoot("14-member-picker");
    members.close();

    // 会员管理 listing the demonstration members, with its combined query and edit window.
    main.action(QStringLiteral("N9"))->trigger();
    if (auto* gl = main.findChild<QWidget*>(QStringLiteral("frmmembergl"))) {
        gl->findChild<QPushButton*>(QStringLiteral("queryButton"))->click();
        shoot("16-member-management");
        const QSqlDatabase db = QSqlDatabase::database(mc::db::accountConnection);
        Tfrmmemberzhcx combined(db, gl);
        combined.show();
        shoot("17-combined-query");
        combined.close();
        // Opens the edit window on the pid that the query finds for member 00000001.
        Tfrmmemberedit edit(db, mc::db::scalar(db, QStringLiteral("select pid from membercurlist where memberno = '00000001'")).toLongLong(), gl);
        edit.show();
        shoot("18-member-edit");
        edit.close();
    }

    // Qt's own buttons, which read in Chinese once its translations are loaded.
    QMessageBox question(QMessageBox::Question, QStringLiteral("澄岚会员卡管理软件"),
                         QStringLiteral("确实要删除该会员吗？"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    // show() rather than exec() keeps the box from blocking, so it can be shot; this last shot is
    // numbered 15, and 0 is returned whatever was saved.
    question.show();
    shoot("15-message-box");
    return 0;
}
