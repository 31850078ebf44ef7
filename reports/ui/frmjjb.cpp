/*
 * Runs an operator's shift hand-over. A query totals the open shift, fills the consumption and
 * unsettled-ledger tabs and the statistics labels, and unlocks printing and settling. Settling
 * closes the shift, prints its summary, closes the window and calls the hand-over callback. from_
 * and to_ bound the consumption rows and shiftPid_ picks the shift row, so print relies on
 * queryClick or settleClick having set them. returnToLogin is the main window's hand-over, which
 * takes it back through the login window.
 */
#include "frmjjb.h"

#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "frmmain.h"
#include "frmuserload.h"
#include "globals.h"
#include "query_kit.h"
#include "receipt_report.h"
#include "report.h"
#include "shift.h"
#include "template_file.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int handoverHelpContext = 20;
using Kind = mc::ui::QueryColumn::Kind;
// Used for the start and end labels and for the settlement time on the statistics page.
const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A statistics figure: the shift-row column it is read from, which also names its label and keys
// figures_, and the caption shown beside it.
struct Figure {
    const char* column;
    const char* caption;
};
// Each array becomes one group box, laid out three figures to a grid row.
const Figure moneyFigures[] = {{"zsr", "总收款"}, {"xjsr", "其中现金收款"}, {"otsr", "其他收款"},
                               {"zzc", "总支出"}, {"xjzc", "其中现金支出"}, {"otzc", "其他支出"}};
const Figure totalFigures[] = {{"hjsr", "实际收入"}, {"hjxjsr", "其中实际现金收入"}, {"hjotsr", "实际其他收入"}};
const Figure consumptionFigures[] = {{"knxf", "储值卡消费"}, {"zkxf", "折扣卡消费"}, {"xfjc", "计次卡消费(次数)"}};

}  // namespace

Tfrmjjb::Tfrmjjb(QSqlDatabase db, std::function<void()> handOver, QWidget* parent)
    : EntryDialog("frmjjb", QStringLiteral("操作员交接班"), handoverHelpContext, parent), db_(std::move(db)),
      handOver_(std::move(handOver)), start_(new QLabel(this)), end_(new QLabel(this)), pages_(new QTabWidget(this)),
      printDetail_(mc::namedButton(this, QStringLiteral("打印明细"), "btnPrintDetail")),
      settle_(mc::namedButton(this, QStringLiteral("确认结算(&Q)"), "btnSettle"))
{
    start_->setObjectName(QStringLiteral("loadtime"));
    end_->setObjectName(QStringLiteral("endtime"));
    to_ = QDateTime::currentDateTime();
    // Without an open shift start, the span shown runs from now to now.
    from_ = mc::shifts::openShiftStart(db_).value_or(to_);
    start_->setText(from_.toString(timeFormat));
    end_->setText(to_.toString(timeFormat));
    auto* query = mc::namedButton(this, QStringLiteral("查询"), "btnQuery");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("当前操作员"), this));
    top->addWidget(new QLabel(mc::operatorName, this));
    top->addWidget(new QLabel(QStringLiteral("结算开始时间"), this));
    top->addWidget(start_);
    top->addWidget(new QLabel(QStringLiteral("截至时间"), this));
    top->addWidget(end_);
    top->addWidget(query);
    top->addWidget(printDetail_);
    top->addStretch();

    consumption_ = new mc::ui::QueryView("consumptionGrid",
                                         {{QStringLiteral("memberno"), QStringLiteral("会员编号")},
                                          {QStringLiteral("membername"), QStringLiteral("姓名")},
                                          {QStringLiteral("skdate"), QStringLiteral("消费日期")},
                                          {QStringLiteral("zmfs"), QStringLiteral("操作类别")},
                                          {QStringLiteral("jkfs"), QStringLiteral("缴款方式")},
                                          {QStringLiteral("xfje"), QStringLiteral("消费金额/次数"), Kind::Money, true},
                                          {QStringLiteral("xfdh"), QStringLiteral("消费单号")}},
                                         this);
    money_ = new mc::ui::QueryView("moneyGrid",
                                   {{QStringLiteral("memberno"), QStringLiteral("会员编号")},
                                    {QStringLiteral("membername"), QStringLiteral("姓名")},
                                    {QStringLiteral("pdate"), QStringLiteral("操作日期")},
                                    {QStringLiteral("sfkxm"), QStringLiteral("操作类别")},
                                    {QStringLiteral("zhname"), QStringLiteral("帐户")},
                                    {QStringLiteral("skje"), QStringLiteral("收款金额"), Kind::Money, true},
                                    {QStringLiteral("zcje"), QStringLiteral("支出金额"), Kind::Money, true},
                                    {QStringLiteral("actorname"), QStringLiteral("操作员")}},
                                   this);

    auto* stats = new QWidget(this);
    stats->setObjectName(QStringLiteral("statisticsPage"));
    auto* statsLayout = new QVBoxLayout(stats);
    auto* heading = new QLabel(QStringLiteral("操作员交班统计"), stats);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignHCenter);
    statsLayout->addWidget(heading);
    // Lays each figure out as a caption and value pair, three pairs per grid row. Figure i goes to
    // row i / 3, caption column (i % 3) * 2 and value column one further, so the fifth figure (i =
    // 4) lands in row 1, columns 2 and 3.
    const auto group = [&](const QString& title, const auto& list) {
        auto* box = new QGroupBox(title, stats);
        auto* grid = new QGridLayout(box);
        int i = 0;
        for (const Figure& f : list) {
            // Shows the default Money text until showTotals fills it.
            auto* value = new QLabel(mc::Money().text(), box);
            value->setObjectName(QLatin1String(f.column));
            value->setFrameShape(QFrame::StyledPanel);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(120);
            // showTotals reads a value for every key in figures_, so each column named here is
            // looked up in the shift row.
            figures_.insert(QLatin1String(f.column), value);
            grid->addWidget(new QLabel(QString::fromUtf8(f.caption), box), i / 3, (i % 3) * 2);
            grid->addWidget(value, i / 3, (i % 3) * 2 + 1);
            ++i;
        }
        statsLayout->addWidget(box);
    };
    group(QStringLiteral("操作员收付款"), moneyFigures);
    group(QStringLiteral("合计"), totalFigures);
    group(QStringLiteral("消费统计"), consumptionFigures);
    auto* jsdate = new QLabel(stats);
    jsdate->setObjectName(QStringLiteral("jsdate"));
    // Kept in figures_ with the money labels so that showTotals refreshes it too; there it is
    // formatted as a date-time.
    figures_.insert(QStringLiteral("jsdate"), jsdate);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("结算日期"), stats));
    bottom->addWidget(jsdate);
    bottom->addStretch();
    bottom->addWidget(settle_);
    statsLayout->addLayout(bottom);
    statsLayout->addWidget(mc::ui::redNote(QStringLiteral("注：其他收款和支出为非现金帐户的其他公司帐户合计"), stats));
    statsLayout->addStretch();

    pages_->addTab(consumption_, QStringLiteral("会员消费"));
    pages_->addTab(money_, QStringLiteral("操作员收付款"));
    pages_->addTab(stats, QStringLiteral("统计信息"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages_, 1);
    // Both stay disabled until a query has set the shift and the span that printing and settlement
    // use.
    printDetail_->setEnabled(false);
    settle_->setEnabled(false);
    connect(query, &QPushButton::clicked, this, &Tfrmjjb::queryClick);
    connect(printDetail_, &QPushButton::clicked, this, [this] { print(QStringLiteral("jjbmxbb"), false); });
    connect(settle_, &QPushButton::clicked, this, &Tfrmjjb::settleClick);
    setFixedSize(1024, 721);
}

// Returns an empty string for a column that has no label.
QString Tfrmjjb::shown(const QString& column) const
{
    const QLabel* label = figures_.value(column);
    return label ? label->text() : QString();
}

void Tfrmjjb::showTotals(qint64 pid)
{
    // Stored before the row is read, so print uses this shift even when the row is missing; in
    // that case the labels keep their previous text.
    shiftPid_ = pid;
    QSqlQuery row = mc::shifts::shiftRow(db_, pid);
    if (!row.next())
        return;
    for (auto it = figures_.begin(); it != figures_.end(); ++it) {
        const QVariant v = row.value(it.key());
        // xfjc is a count and shows as a plain number (3.0 shows as 3), while every other figure
        // except jsdate is formatted through mc::Money.
        if (it.key() == QStringLiteral("jsdate"))
            it.value()->setText(mc::db::toDateTime(v).toString(timeFormat));
        else if (it.key() == QStringLiteral("xfjc"))
            it.value()->setText(QString::number(v.toDouble()));
        else
            it.value()->setText(mc::Money::fromDouble(v.toDouble()).text());
    }
}

void Tfrmjjb::queryClick()
{
    const mc::Session session = mc::Session::current();
    const auto totalled = mc::shifts::totalShift(db_, session);
    // A failed total leaves the span, the tabs and the buttons as they were.
    if (!showResult(totalled))
        return;
    from_ = totalled.value.loadtime;
    // The end is the same session's time, so the span shown matches the moment of totalling.
    to_ = session.now;
    start_->setText(from_.toString(timeFormat));
    end_->setText(to_.toString(timeFormat));
    consumption_->load(mc::shifts::consumptionRows(db_, from_, to_));
    // The ledger tab takes every unsettled row, not only those within from_ and to_.
    money_->load(mc::shifts::unsettledLedgerRows(db_));
    showTotals(totalled.value.pid);
    printDetail_->setEnabled(true);
    settle_->setEnabled(true);
}

// Queries the database afresh instead of reading the grids, so the report reflects the rows at
// print time.
void Tfrmjjb::print(const QString& templateName, bool settled)
{
    mc::reports::Report report;
    report.load(mc::reports::templatePath(mc::appPath, templateName));
    QSqlQuery consumption = mc::shifts::consumptionRows(db_, from_, to_);
    QSqlQuery shift = mc::shifts::shiftRow(db_, shiftPid_);
    // After settlement, the ledger rows are those belonging to shiftPid_.
    QSqlQuery money = settled ? mc::shifts::settledLedgerRows(db_, shiftPid_) : mc::shifts::unsettledLedgerRows(db_);
    report.bind(mc::reports::printSource, consumption);
    report.bind(mc::reports::otherSource, money);
    report.bind(mc::reports::tempSource, shift);
    mc::reports::previewReport(report, this);
}

void Tfrmjjb::settleClick()
{
    // Set only when the settlement inside the confirmation succeeds; a declined confirmation or a
    // failed settlement leaves the window open.
    bool settled = false;
    confirmThen(QStringLiteral("确认进行交班结算处理吗?"), [&] {
        const auto done = mc::shifts::settleShift(db_, mc::Session::current());
        if (!done) {
            QMessageBox::warning(this, windowTitle(), done.message);
            return;
        }
        // Moves the end to the settlement time before printing, so the summary's consumption rows
        // reach up to it.
        to_ = mc::Session::current().now;
        showTotals(done.value.pid);
        QMessageBox::information(this, windowTitle(), done.message);
        print(QStringLiteral("jjbhzbb"), true);
        settled = true;
    });
    if (!settled)
        return;
    // The window is accepted before handOver_ runs, and an empty callback is skipped.
    accept();
    if (handOver_)
        handOver_();
}

namespace mc::reports {

void returnToLogin(QWidget* mainWindow)
{
    // Any window other than Tfrmmain is ignored.
    auto* main = qobject_cast<Tfrmmain*>(mainWindow);
    if (!main)
        return;
    if (auto* mdi = main->findChild<QMdiArea*>())
        mdi->closeAllSubWindows();
    // Cleared first, so a code that is still empty after the login window means nobody logged in.
    mc::operatorCode.clear();
    main->hide();
    {
        // Scoped so the login window is destroyed before the main window is closed or shown again.
        Tfrmuserload login;
        login.exec();
    }
    if (mc::operatorCode.isEmpty()) {
        main->close();
        return;
    }
    main->show();
    main->FormShow();
}

}  // namespace mc::reports
