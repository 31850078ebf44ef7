// 帐套管理 with a PostgreSQL server on a real display, saving a screenshot of each step: a new
// server set typed and created, then the demonstration set moved onto a second database with its
// progress bar half-way (after a day of work by one till, so that there is something to move).
// Prints the catalogue rows afterwards.
//   MEMBERCARD_TEST_PG=… xvfb-run -a -s "-screen 0 1280x800x24" membercard-server-set-tour DIR
// DIR must hold no data folder yet; two empty databases are made on the server and left there.

#include "app_locale.h"
#include "data_files.h"
#include "database.h"
#include "demo_data.h"
#include "frmuserload.h"
#include "frmztgl.h"
#include "globals.h"
#include "scratch_database.h"
#include "workstations.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

QString outDir;
QTextStream out(stdout);

void shoot(const QString& name)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(outDir + u'/' + name + QStringLiteral(".png"));
    out << "saved " << name << ".png" << Qt::endl;
}

// Every message box is shot, printed and answered Yes (or OK).
void answerMessageBoxes()
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [] {
        static int seen = 0;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            out << "message: " << box->text() << Qt::endl;
            shoot(QStringLiteral("message-%1").arg(++seen));
            QAbstractButton* b = box->button(QMessageBox::Yes);
            (b ? b : box->button(QMessageBox::Ok))->click();
        }
    });
    timer->start();
}

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

void typeServer(QWidget* w, const mc::db::ServerSettings& s, const QString& database)
{
    child<QLineEdit>(w, "edHost")->setText(s.host);
    child<QSpinBox>(w, "edPort")->setValue(s.port);
    child<QLineEdit>(w, "edDatabase")->setText(database);
    child<QLineEdit>(w, "edUser")->setText(s.user);
}

// A database of its own name that outlives the tour, so the catalogue rows stay usable.
QString newDatabase(const QString& name)
{
    const mc::db::ServerSettings s = *mctest::testServer();
    const QSqlDatabase admin = mc::db::openServer(QStringLiteral("tour-admin"), s);
    mc::db::exec(admin, QStringLiteral("drop database if exists ") + name);
    mc::db::exec(admin, QStringLiteral("create database ") + name);
    return name;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mc::useChineseLocale();
    if (argc < 2 || !mctest::testServer()) {
        out << "usage: MEMBERCARD_TEST_PG=… membercard-server-set-tour DIR" << Qt::endl;
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir + QStringLiteral("/data"));
    mc::appPath = outDir + QStringLiteral("/data/");
    qputenv("PGPASSFILE", (outDir + QStringLiteral("/pgpass")).toUtf8());
    mc::demo::installDemoFiller();
    mc::populateDataFolder(mc::appPath);
    mc::db::openSqlite(mc::db::catalogueConnection, mc::catalogueFile(mc::appPath));
    const mc::db::ServerSettings pg = *mctest::testServer();
    const QString branchDb = newDatabase(QStringLiteral("tour_branch"));
    const QString movedDb = newDatabase(QStringLiteral("tour_moved"));
    const mc::bench::RunOutcome day = mc::bench::runWorkstations(QStringLiteral(MEMBERCARD_CLI), mc::appPath, 1, 600, 5);
    out << "a day of work: " << day.outcomes.size() << " operations " << day.failures.join(u' ') << Qt::endl;
    answerMessageBoxes();

    // No window manager places them: side by side, as an operator would drag them.
    Tfrmuserload login;
    login.move(20, 20);
    login.show();
    Tfrmztgl list(&login);
    list.move(300, 120);
    list.show();
    QTest::qWait(300);

    // 增加: a server set.
    Tfrmztlr entry(&list);
    entry.move(760, 300);
    entry.show();
    child<QLineEdit>(&entry, "DBEdit1")->setText(QStringLiteral("branch"));
    child<QLineEdit>(&entry, "DBEdit2")->setText(QStringLiteral("分店服务器帐套"));
    child<QComboBox>(&entry, "cbKind")->setCurrentText(QStringLiteral("服务器"));
    typeServer(&entry, pg, branchDb);
    child<QLineEdit>(&entry, "edPassword")->setText(QStringLiteral("secret"));
    QTest::qWait(300);
    shoot(QStringLiteral("1-new-server-set"));
    child<QPushButton>(&entry, "btnTest")->click();
    child<QPushButton>(&entry, "BitBtn1")->click();
    entry.close();
    list.FormShow();
    QTest::qWait(300);
    shoot(QStringLiteral("2-list-with-server-set"));

    // 迁移到服务器: the demonstration set, shot while the bar is under way.
    Tfrmztqy move(mc::demoSetName, &list);
    move.move(760, 300);
    move.show();
    typeServer(&move, pg, movedDb);
    QTest::qWait(300);
    auto* bar = child<QProgressBar>(&move, "ProgressBar1");
    bool shotMidway = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shotMidway && bar->value() >= 30 && bar->value() < 100) {
            shotMidway = true;
            shoot(QStringLiteral("3-migration-progress-%1").arg(bar->value()));
        }
    });
    watch.start();
    child<QPushButton>(&move, "btnStart")->click();
    watch.stop();
    list.FormShow();
    QTest::qWait(300);
    shoot(QStringLiteral("4-list-after-migration"));

    QSqlQuery rows = mc::db::exec(QSqlDatabase::database(mc::db::catalogueConnection),
                                  QStringLiteral("select ztmc, memo, sjk, server, username, userpwd, dlfs from sjklj order by ztmc"));
    out << "sjklj: ztmc | memo | sjk | server | username | userpwd | dlfs" << Qt::endl;
    while (rows.next()) {
        QStringList fields;
        for (int i = 0; i < rows.record().count(); ++i)
            fields << rows.value(i).toString();
        out << "  " << fields.join(QStringLiteral(" | ")) << Qt::endl;
    }
    return shotMidway ? 0 : 1;
}
