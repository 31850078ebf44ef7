/*
 * Shows one wage month's results in a grid and drives calculation, hand adjustment and
 * confirmation for the month chosen in the month bar. reload refreshes the bar, loads the sheet,
 * sets which controls are enabled from the month's state and copies the selected row's bonus and
 * deduction into the edits. Each action calls the wage functions with the current session, shows
 * the result and reloads. With no wage settings row there is no month bar, nothing is loaded, and
 * calculate and confirm stay disabled.
 */
#include "frmgzjs.h"

#include "dialog_layout.h"
#include "form_parts.h"
#include "globals.h"
#include "wages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace mc::staff;
using Kind = mc::ui::QueryColumn::Kind;

namespace {

constexpr int wageHelpContext = 19;

const mc::ui::QueryColumns wageColumns = {
    {QStringLiteral("syear"), QStringLiteral("年份")},
    {QStringLiteral("smon"), QStringLiteral("月份")},
    {QStringLiteral("ygid"), QStringLiteral("员工编号")},
    {QStringLiteral("ygname"), QStringLiteral("姓名")},
    {QStringLiteral("scls"), QStringLiteral("上月未发"), Kind::Count, true},
    {QStringLiteral("jbgz"), QStringLiteral("基本工资"), Kind::Money, true},
    {QStringLiteral("tcgz"), QStringLiteral("提成工资"), Kind::Money, true},
    {QStringLiteral("kqgz"), QStringLiteral("考勤工资"), Kind::Money, true},
    {QStringLiteral("hjgz"), QStringLiteral("合计"), Kind::Money, true},
    {QStringLiteral("otjl"), QStringLiteral("其他奖励"), Kind::Money, true},
    {QStringLiteral("otkk"), QStringLiteral("其他扣款"), Kind::Money, true},
    {QStringLiteral("zxcls"), QStringLiteral("本次剩余"), Kind::Money, true},
    {QStringLiteral("sfgz"), QStringLiteral("实发工资"), Kind::Money, true},
};

}  // namespace

Tfrmgzjs::Tfrmgzjs(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmgzjs", QStringLiteral("工资计算"), wageHelpContext, parent), db_(std::move(db)),
      sheet_(new mc::ui::QueryView("wageGrid", wageColumns, this)), otjl_(mc::ui::moneyEdit(this, "otjl")),
      otkk_(mc::ui::moneyEdit(this, "otkk")), adjust_(mc::namedButton(this, QStringLiteral("修改奖励扣款"), "btnAdjust")),
      calculate_(mc::namedButton(this, QStringLiteral("开始计算"), "btnCalculate")),
      confirm_(mc::namedButton(this, QStringLiteral("工资确认"), "btnConfirm"))
{
    setOpensMaximised(true);
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* exportButton = mc::namedButton(this, QStringLiteral("导出"), "btnExport");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    auto* body = new QVBoxLayout;
    const auto settings = wageSettings(db_);
    // Without settings bar_ stays null; the click handlers check for it, and reload is only
    // connected and called when it exists.
    if (settings) {
        bar_ = new mc::staff::ui::WageMonthBar(db_, settings->gzqsr, QStringLiteral("工资计算年度"), this);
        body->addWidget(bar_);
    } else {
        body->addWidget(new QLabel(noWageSettings, this));
        calculate_->setEnabled(false);
        confirm_->setEnabled(false);
    }
    body->addWidget(sheet_, 1);
    body->addLayout(mc::leftRow({new QLabel(QStringLiteral("其他奖励"), this), otjl_, new QLabel(QStringLiteral("其他扣款"), this),
                                 otkk_, adjust_}));
    mc::layoutWithButtons(this, body, {calculate_, confirm_, print, exportButton, close}, 1);
    connect(calculate_, &QPushButton::clicked, this, &Tfrmgzjs::calculateClick);
    connect(confirm_, &QPushButton::clicked, this, &Tfrmgzjs::confirmClick);
    connect(adjust_, &QPushButton::clicked, this, &Tfrmgzjs::adjustClick);
    connect(print, &QPushButton::clicked, this, [this] { sheet_->print(QStringLiteral("yggz")); });
    connect(exportButton, &QPushButton::clicked, this,
            [this] { sheet_->exportAsk(QStringLiteral("员工工资"), QStringLiteral("员工工资"), mc::operatorName); });
    connect(close, &QPushButton::clicked, this, &Tfrmgzjs::closeWindow);
    // Moving in the grid refills the two edits from the new row.
    connect(sheet_->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Tfrmgzjs::rowChosen);
    if (bar_) {
        connect(bar_, &mc::staff::ui::WageMonthBar::monthChanged, this, &Tfrmgzjs::reload);
        reload();
    }
}

void Tfrmgzjs::reload()
{
    // Refreshed first so month() and state() reflect what was just stored.
    bar_->refresh();
    sheet_->load(wageSheet(db_, bar_->month()));
    // Thirteen columns: as wide as their contents, so the net pay shows without scrolling.
    sheet_->grid()->resizeColumnsToContents();
    const MonthState state = bar_->state();
    // A month row that exists but was never calculated still enables this button; confirmWages
    // then refuses it with its own message.
    confirm_->setEnabled(state.exists && !state.isqr);
    adjust_->setEnabled(!state.isqr && sheet_->rowCount() > 0);
    otjl_->setEnabled(!state.isqr);
    otkk_->setEnabled(!state.isqr);
    // With no row selected, the invalid QVariant converts to 0, so both edits show zero.
    rowChosen();
}

void Tfrmgzjs::rowChosen()
{
    mc::ui::setMoney(otjl_, mc::Money::fromDouble(sheet_->selected(QStringLiteral("otjl")).toDouble()));
    mc::ui::setMoney(otkk_, mc::Money::fromDouble(sheet_->selected(QStringLiteral("otkk")).toDouble()));
}

void Tfrmgzjs::calculateClick()
{
    if (!bar_)
        return;
    const MonthState state = bar_->state();
    if (state.isqr) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("该月份的计算结果已经被确认，无法重新计算!"));
        return;
    }
    // A month never seen asks to calculate, a calculated one asks to recalculate; a month with
    // only its attendance imported runs at once.
    const QString question = !state.exists ? QStringLiteral("确认计算该月份工资?")
                             : state.isjs  ? QStringLiteral("该月份存在计算结果，是否重新计算?")
                                           : QString();
    const auto run = [this] {
        // Reloads even on failure so the grid shows what is actually stored.
        showResult(calculateWages(db_, bar_->month(), mc::Session::current()));
        reload();
    };
    if (question.isEmpty())
        run();
    else
        confirmThen(question, run);
}

void Tfrmgzjs::confirmClick()
{
    if (bar_ && showResult(confirmWages(db_, bar_->month(), mc::Session::current())))
        reload();
}

void Tfrmgzjs::adjustClick()
{
    const QVariant code = sheet_->selected(QStringLiteral("ygid"));
    if (!bar_ || !code.isValid())
        return;
    // An empty or unreadable edit counts as zero.
    const auto adjusted = adjustWage(db_, bar_->month(), code.toString(), mc::ui::moneyOf(otjl_).value_or(mc::Money()),
                                     mc::ui::moneyOf(otkk_).value_or(mc::Money()), mc::Session::current());
    if (showResult(adjusted)) {
        reload();
        // The reload rebuilds the grid, so the adjusted employee's row is selected again by ygid.
        sheet_->select(QStringLiteral("ygid"), code);
    }
}
