// The money windows on the offscreen platform, on a demonstration set made through the services.

#include "data_files.h"
#include "demo_windows_fixture.h"
#include "frmactorzm.h"
#include "frmczye.h"
#include "frmgszh.h"
#include "frmjjb.h"
#include "frmjjbcx.h"
#include "frmyybb.h"
#include "frmmain.h"
#include "frmuserload.h"
#include "globals.h"
#include "modal_steps.h"
#include "query_chart.h"
#include "query_kit.h"
#include "shift.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QTableWidget>
#include <QTest>

#include <QtCharts/QChart>

using mc::db::scalar;

namespace {

// Empty subclass, so that the tests below share the demonstration-set fixture and its db()
// connection under the suite name MoneyWindows.
class MoneyWindows : public mctest::DemoSetWindowsTest {};

}  // namespace

TEST_F(MoneyWindows, AccountsAddsARowAndRefusesToRenameAUsedAccount)
{
    Tfrmgszh w(db());
    auto* grid = w.findChild<QTableWidget*>("grid");
    ASSERT_EQ(grid->rowCount(), 1);  // 银行卡; 现金 is not listed
    // addClick appends a blank row after the one listed account, so the new name goes into row 1;
    // the saved account starts with a zero current balance.
    w.addClick();
    grid->item(1, 0)->setText("微信");
    EXPECT_TRUE(w.saveClick());
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(scalar(db(), "select count(*) from gszh where zhname = '微信' and curye = 0").toInt(), 1);

    grid->setCurrentCell(0, 0);
    w.editClick();
    grid->item(0, 0)->setText("工行");
    // The stub must be set up before saveClick, because it answers the refusal with Ok and records
    // the text shown.
    const auto texts = mctest::answerMessageBoxes({QMessageBox::Ok});
    EXPECT_FALSE(w.saveClick());
    ASSERT_EQ(texts->size(), 1);
    EXPECT_EQ(texts->at(0), "该帐户已有收付款记录，不能修改名称");
    // A refused rename stays pending in the grid; refreshClick reloads row 0 from the database
    // with its stored name.
    EXPECT_TRUE(w.hasUnsaved());
    w.refreshClick();
    EXPECT_EQ(grid->item(0, 0)->text(), "银行卡");
}

TEST_F(MoneyWindows, LedgerListsTotalsAndChartsByAccount)
{
    Tfrmactorzm w(db());
    w.resize(1200, 700);
    w.findChild<QDateEdit*>("dateFrom")->setDate(QDate(2026, 12, 1));
    w.findChild<QDateEdit*>("dateTo")->setDate(QDate(2026, 12, 31));
    w.queryClick();
    // Both checks compare with the whole actormoney table, so the December range must cover every
    // demonstration ledger row.
    EXPECT_EQ(w.rows()->rowCount(), scalar(db(), "select count(*) from actormoney").toInt());
    EXPECT_EQ(w.rows()->model()->sum("skje"), mc::Money::fromDouble(scalar(db(), "select sum(skje) from actormoney").toDouble()));

    auto* grouping = w.findChild<QComboBox*>("grouping");
    grouping->setCurrentText("按帐户统计");
    w.statisticsClick();
    // Grouping by account gives one statistics row per account, and the first column takes the
    // grouping's title instead of 操作员.
    ASSERT_EQ(w.statistics()->rowCount(), 2);
    EXPECT_EQ(w.statistics()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "帐户");
    EXPECT_EQ(w.chart()->chart()->series().size(), 1);  // one bar series with 收款 and 付款 sets
    // Switching to the chart tab and waiting briefly after show lets the window paint before its
    // image is kept.
    w.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
    w.show();
    QTest::qWait(50);
    keep(&w, "ledger-chart.png");
}

TEST_F(MoneyWindows, ShiftQueryListsTheSettledShift)
{
    // Settling first gives the query exactly one settled shift for that day and operator, whose
    // zsr equals all receipts because settlement took every ledger row.
    ASSERT_TRUE(mc::shifts::settleShift(db(), mctest::admin(QDateTime(QDate(2026, 12, 9), QTime(18, 0)))).ok);
    Tfrmjjbcx w(db());
    w.findChild<QDateEdit*>("dateFrom")->setDate(QDate(2026, 12, 9));
    w.findChild<QDateEdit*>("dateTo")->setDate(QDate(2026, 12, 9));
    w.findChild<QComboBox*>("actorid")->setCurrentText("系统管理员");
    w.queryClick();
    ASSERT_EQ(w.shifts()->rowCount(), 1);
    EXPECT_EQ(mc::Money::fromDouble(w.shifts()->shownValue(0, "zsr").toDouble()),
              mc::Money::fromDouble(scalar(db(), "select sum(skje) from actormoney").toDouble()));
}

TEST_F(MoneyWindows, SettlementEndsAtTheLoginWindow)
{
    // The main window needs the catalogue connection, so a catalogue file is built in a temporary
    // folder and opened first; backup on close is turned off.
    QTemporaryDir folder;
    mc::buildCatalogue(folder.filePath("dbconnect.cdd"));
    mc::db::openSqlite(mc::db::catalogueConnection, folder.filePath("dbconnect.cdd"));
    Tfrmmain main;
    main.setBackupOnClose(false);
    main.show();
    // The callback given to Tfrmjjb returns to the login window through the main window once
    // settlement completes.
    Tfrmjjb w(db(), [&main] { mc::reports::returnToLogin(&main); }, &main);
    const auto counted = mctest::answerMessageBoxes({QMessageBox::Ok});
    w.queryClick();
    ASSERT_EQ(counted->size(), 1);
    EXPECT_EQ(counted->at(0), "统计完成");
    EXPECT_EQ(w.shown("zsr"), mc::Money::fromDouble(scalar(db(), "select sum(skje) from actormoney").toDouble()).text());
    EXPECT_EQ(w.shown("knxf"),
              mc::Money::fromDouble(scalar(db(), "select sum(xfje) from memberxx where jkfs = '卡内扣除'").toDouble()).text());
    w.findChild<QTabWidget*>()->setCurrentIndex(2);
    w.show();
    QTest::qWait(50);
    keep(&w, "handover-statistics.png");

    // 统计完成, then Yes to the question and OK to 交接班完成; the summary preview is closed;
    // the login window comes up and is cancelled, which closes the main window.
    const auto texts = mctest::answerMessageBoxes({QMessageBox::Yes, QMessageBox::Ok});
    // Each onNextModal handler acts on the next dialog of its type and sets the returned flag,
    // which shows whether that dialog appeared.
    const auto previewed = mctest::onNextModal<QPrintPreviewDialog>([](QPrintPreviewDialog* d) { d->reject(); });
    const auto loggedOut = mctest::onNextModal<Tfrmuserload>([](Tfrmuserload* d) {
        // By the time the login window opens, the operator code has already been cleared.
        EXPECT_TRUE(mc::operatorCode.isEmpty());
        d->reject();
    });
    w.settleClick();
    EXPECT_TRUE(*previewed);
    EXPECT_TRUE(*loggedOut);
    ASSERT_EQ(texts->size(), 2);
    EXPECT_EQ(texts->at(0), "确认进行交班结算处理吗?");
    EXPECT_EQ(texts->at(1), "交接班完成");
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(scalar(db(), "select count(*) from actormoney where isjz = false").toInt(), 0);
    // Closes the catalogue connection this test opened, before the temporary folder holding its
    // file goes out of scope.
    mc::db::closeConnection(mc::db::catalogueConnection);
}

TEST_F(MoneyWindows, DailyReportShowsTheDayAndItsGoods)
{
    Tfrmyybb w(db());
    w.findChild<QDateEdit*>("pdate")->setDate(QDate(2026, 12, 7));
    const auto texts = mctest::answerMessageBoxes({QMessageBox::Ok});
    w.countClick();
    EXPECT_EQ(texts->value(0), "统计完成");
    // The first of the four rows is the day-total row named by dayTotalName, here with 6
    // consumptions on 7 December.
    ASSERT_EQ(w.grid()->rowCount(), 4);
    EXPECT_EQ(w.grid()->shownValue(0, "spname").toString(), mc::business::dayTotalName);
    EXPECT_EQ(w.grid()->shownValue(0, "xfcs").toInt(), 6);
}

TEST_F(MoneyWindows, MonthlyReportOpensOnTheLastBusinessMonthAndSumsItsDays)
{
    // Given 9 December 2026 as the reference date, the window opens on 1 to 30 November 2026, and
    // its year list starts at 2005.
    Tfrmmonthcount w(db(), QDate(2026, 12, 9));
    EXPECT_EQ(w.findChild<QLabel*>("dateFrom")->text(), "2026-11-01");
    EXPECT_EQ(w.findChild<QLabel*>("dateTo")->text(), "2026-11-30");
    EXPECT_EQ(w.findChild<QComboBox*>("year")->itemText(0), "2005");
    EXPECT_EQ(w.findChild<QComboBox*>("year")->currentText(), "2026");
    // Choosing month 12 moves the end to 31 December, so counting gives 31 daily rows whose zsr
    // must sum to all receipts.
    w.findChild<QComboBox*>("month")->setCurrentText("12");
    EXPECT_EQ(w.findChild<QLabel*>("dateTo")->text(), "2026-12-31");
    const auto texts = mctest::answerMessageBoxes({QMessageBox::Ok});
    w.countClick();
    ASSERT_EQ(w.grid()->rowCount(), 31);
    EXPECT_EQ(w.grid()->model()->sum("zsr"), mc::Money::fromDouble(scalar(db(), "select sum(skje) from actormoney").toDouble()));
    w.resize(1200, 500);
    w.show();
    QTest::qWait(50);
    keep(&w, "monthly-report.png");
}

TEST_F(MoneyWindows, LiabilityListsEachClassWithItsMovement)
{
    Tfrmczye w(db());
    w.findChild<QDateEdit*>("dateFrom")->setDate(QDate(2026, 12, 1));
    w.findChild<QDateEdit*>("dateTo")->setDate(QDate(2026, 12, 9));
    w.queryClick();
    ASSERT_EQ(w.grid()->rowCount(), 3);
    // Three rows, one per card class; the balance column sums to the stored current balances, and
    // the closing balance must agree with it.
    EXPECT_EQ(w.grid()->model()->sum("balance"), mc::Money::fromDouble(scalar(db(), "select sum(curmoney) from membercurlist").toDouble()));
    EXPECT_EQ(w.grid()->model()->sum("closing"), w.grid()->model()->sum("balance"));
}
