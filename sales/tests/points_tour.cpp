// The count-card window and the exchange window on a fresh demonstration set, driven as an
// operator would, with a screenshot of each step and the figures printed beside them:
//   xvfb-run -a -s "-screen 0 1280x800x24" membercard-points-tour DIR
// A count-card member uses the car wash until the uses run out; then a member exchanges points
// in each mode. Exits non-zero when a step does not go through.

#include "app_locale.h"
#include "books_check.h"
#include "checkout.h"
#include "data_files.h"
#include "database.h"
#include "demo_data.h"
#include "frmjcxf.h"
#include "frmjfdh.h"
#include "gifts.h"
#include "globals.h"
#include "points_settings.h"
#include "settings_cache.h"
#include "card_reader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

using mc::db::scalar;

namespace {

// Folder for the screenshots, taken from the first argument or else the current directory.
QString outDir;
QTextStream out(stdout);
// Texts of the boxes the timer answered. They are cleared before each count round, so each table
// row shows only that round's messages.
QStringList messages;

// Card reader that does nothing and returns 1 from every call. The windows need a reader, but the
// tour supplies members and cards by number.
class NoReader final : public mc::devices::CardReader {
public:
    std::uint16_t openPort(int, int) override { return 1; }
    std::uint16_t closePort() override { return 1; }
    std::uint16_t testDevice() override { return 1; }
    std::uint16_t testCard() override { return 1; }
    std::uint16_t light(int) override { return 1; }
    std::uint16_t openCard() override { return 1; }
    std::uint16_t closeCard() override { return 1; }
    std::uint16_t verify(const std::array<quint8, 3>&) override { return 1; }
    std::uint16_t changePsc(const std::array<quint8, 3>&) override { return 1; }
    std::uint16_t errorCounter(quint8&) override { return 1; }
    std::uint16_t readHex(int, int, QString&) override { return 1; }
    std::uint16_t writeHex(int, int, const QString&) override { return 1; }
};

// The short wait lets pending paints and timer answers settle before the widget is grabbed into
// outDir/name.png.
void shoot(QWidget* w, const QString& name)
{
    QTest::qWait(150);
    w->grab().save(outDir + u'/' + name + QStringLiteral(".png"));
}

// Every message box is answered Yes (or OK) once it has been shown for a moment; its text is kept.
// The card dialog the exchange window opens by itself is cancelled: the tour names the cards.
void answerMessageBoxes()
{
    // The timer is parented to the application, so it keeps polling every 50 ms for the whole run.
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            // Yes is preferred, and OK is clicked when the box has no Yes button.
            QAbstractButton* b = box->button(QMessageBox::Yes);
            (b ? b : box->button(QMessageBox::Ok))->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    });
    timer->start();
}

// Reads a single value as text through the named account-set connection, which main opens before
// any call.
QString value(const QString& sql)
{
    return scalar(QSqlDatabase::database(mc::db::accountConnection), sql).toString();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mc::useChineseLocale();
    mc::demo::installDemoFiller();
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // The data folder is temporary and is removed when main returns. The demo files are populated
    // into it afresh on every run.
    QTemporaryDir data;
    mc::appPath = data.path() + u'/';
    mc::populateDataFolder(mc::appPath);
    mc::db::openSqlite(mc::db::catalogueConnection, mc::catalogueFile(mc::appPath));
    const QSqlDatabase db = mc::db::openSqlite(mc::db::accountConnection, mc::accountSetFile(mc::appPath, mc::demoSetName));
    mc::operatorCode = QStringLiteral("735146");
    mc::operatorName = QStringLiteral("管理员");
    mc::cardMode = 1;
    // loadSettingsCache replaces the in-memory settings, so these two overrides must be repeated
    // after every reload. That is done again after the points set-up below.
    mc::loadSettingsCache(db);
    mc::settings.receiptPrinterKind = 1;
    mc::settings.dyys = 0;  // receipts are not printed on the tour
    // Started before any window opens, so even the first round's boxes are answered.
    answerMessageBoxes();
    NoReader reader;
    // Counts steps whose outcome differs from the expected one; any count above zero makes the
    // exit code 1.
    int failures = 0;

    // ---- a count card until its uses run out ----
    const QString memberno = value("select memberno from membercurlist where truecard = '300001'");
    out << "计次卡 300001 (会员 " << memberno << ")" << Qt::endl;
    out << "| 次 | 消息 | 剩余总次数 curcs | 普通洗车剩余 xfcs |" << Qt::endl << "|---|---|---|---|" << Qt::endl;
    // Rounds 1 to 10 are expected to save and round 11 to be refused once the uses are gone. A
    // mismatch either way counts as a failure.
    for (int round = 1; round <= 11; ++round) {
        // A fresh window each round reloads the member's counts from the database.
        Tfrmjcxf window(db, reader, memberno);
        window.show();
        if (round == 1 || round == 10 || round == 11)
            shoot(&window, QStringLiteral("count-%1-before").arg(round, 2, 10, QLatin1Char('0')));
        messages.clear();
        window.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        // saved() holds a value only when countCheckout succeeded and the window accepted.
        const bool saved = window.saved().has_value();
        if (saved != (round <= 10))
            ++failures;
        out << "| " << round << " | " << messages.join(QStringLiteral("；")) << " | "
            << value("select curcs from membercurlist where truecard = '300001'") << " | "
            << value("select xfcs from memberfj where memberno = '" + memberno + "' and xmno = '002001'") << " |"
            << Qt::endl;
    }

    // ---- points: earned at the counter, then exchanged in each mode ----
    mc::sales::PointsSettingsRow s = mc::sales::openPointsSettings(db);
    const mc::Session session = mc::Session::current();
    // switchPoints flips the state held in s, the row just read.
    mc::sales::switchPoints(db, s, session);
    mc::sales::saveRebateGrade(db, {0, QStringLiteral("0001"), {}, 1, 0, 0.05});
    mc::sales::Gift towel;
    towel.spno = QStringLiteral("001002");
    towel.spname = QStringLiteral("绿茶");
    towel.dhjf = 20;
    mc::sales::saveGift(db, towel);
    mc::loadSettingsCache(db);
    mc::settings.receiptPrinterKind = 1;
    mc::settings.dyys = 0;
    // Each card buys 40 of goods 001001, so both members have points to exchange afterwards.
    for (const char* card : {"100001", "100002"}) {
        mc::sales::CheckoutInput sale;
        sale.card = QString::fromLatin1(card);
        mc::sales::CheckoutLine water;
        water.spno = QStringLiteral("001001");
        water.spnum = 40;
        sale.lines = {water};
        const auto done = mc::sales::checkout(db, sale, session);
        // A failed checkout is printed and counted, but the tour goes on.
        if (!done.ok) {
            out << "checkout " << card << ": " << done.message << Qt::endl;
            ++failures;
        }
    }
    Tfrmjfdh exchange(db, reader);
    exchange.resize(1100, 560);
    out << Qt::endl << "| 卡号 | 方式 | 兑换前积分 | 兑换后积分 | 可抵扣金额 | 绿茶库存 |" << Qt::endl << "|---|---|---|---|---|---|" << Qt::endl;
    // Prints one row after an exchange: the points before, then the current points, deductible
    // credit and stock of the gift goods.
    const auto row = [&](const char* card, const char* mode, const QString& before) {
        out << "| " << card << " | " << mode << " | " << before << " | "
            << value(QStringLiteral("select xfjf from membercurlist where truecard = '%1'").arg(QLatin1String(card))) << " | "
            << value(QStringLiteral("select syyhje from membercurlist where truecard = '%1'").arg(QLatin1String(card)))
            << " | " << value("select kcsl from xssp where spno = '001002'") << " |" << Qt::endl;
    };
    exchange.show();
    QTest::qWait(400);  // its own 新兑换 asks for a card, which the tour cancels
    // Rebate: every point into credit.
    if (!exchange.startFor(QStringLiteral("100001"), {}))
        ++failures;
    // Points are read after startFor loaded the card and before confirming, giving the before
    // figure.
    QString before = value("select xfjf from membercurlist where truecard = '100001'");
    shoot(&exchange, QStringLiteral("exchange-1-rebate"));
    exchange.findChild<QPushButton*>(QStringLiteral("btnConfirm"))->click();
    shoot(&exchange, QStringLiteral("exchange-2-rebate-done"));
    row("100001", "返利", before);
    // Goods: two gifts out of stock.
    if (!exchange.startFor(QStringLiteral("100002"), {}))
        ++failures;
    before = value("select xfjf from membercurlist where truecard = '100002'");
    exchange.findChild<QRadioButton*>(QStringLiteral("modeGoods"))->click();
    exchange.addGift(QStringLiteral("001002"), QStringLiteral("绿茶"), 20);
    auto* lines = exchange.findChild<QTableWidget*>(QStringLiteral("lines"));
    // The quantity goes in column 3 of the exchange lines. The wait lets the window react to the
    // edit before the picker is opened.
    lines->item(0, 3)->setText(QStringLiteral("2"));
    QTest::qWait(50);
    exchange.findChild<QPushButton*>(QStringLiteral("btnPick"))->click();
    shoot(&exchange, QStringLiteral("exchange-3-goods"));
    // The picker is shot only if btnPick opened one as a child of the window.
    if (auto* picker = exchange.findChild<Tfrmdhspxz*>())
        shoot(picker, QStringLiteral("exchange-4-gift-picker"));
    exchange.findChild<QPushButton*>(QStringLiteral("btnConfirm"))->click();
    shoot(&exchange, QStringLiteral("exchange-5-goods-done"));
    row("100002", "兑换商品", before);
    out << Qt::endl << "messages: " << messages.join(QStringLiteral(" / ")) << Qt::endl;

    // Once every write is done, the books are cross-checked; an unbalanced result is printed and
    // counted as a failure.
    const mc::books::BooksReport books = mc::books::checkBooks(db);
    out << "books: " << (books.balanced() ? QStringLiteral("账务相符") : books.broken.join(u'\n')) << Qt::endl;
    if (!books.balanced())
        ++failures;
    return failures == 0 ? 0 : 1;
}
