#include "frmactorzm.h"

#include "dialog_layout.h"
#include "globals.h"
#include "grid_print.h"
#include "ledger.h"
#include "query_chart.h"
#include "query_kit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int ledgerHelpContext = 29;
using Kind = mc::ui::QueryColumn::Kind;

QComboBox* choiceList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItem(QString());  // empty: no condition
    box->addItems(items);
    box->setMinimumContentsLength(8);
    return box;
}

QDateEdit* dateBox(QWidget* parent, const char* name, const QDate& date)
{
    auto* box = new QDateEdit(date, parent);
    box->setObjectName(QLatin1String(name));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

const mc::ui::QueryColumns statisticsColumns(const QString& title)
{
    return {{QStringLiteral("grp"), title},
            {QStringLiteral("skje"), QStringLiteral("收款"), Kind::Money, true},
            {QStringLiteral("zcje"), QStringLiteral("付款"), Kind::Money, true}};
}

}  // namespace

Tfrmactorzm::Tfrmactorzm(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmactorzm", QStringLiteral("操作员账目查询"), ledgerHelpContext, parent), db_(std::move(db))
{
    setOpensMaximised(true);
    const mc::ledger::FilterChoices choices = mc::ledger::filterChoices(db_);
    const mc::ledger::LedgerFilter month = mc::ledger::monthOf(QDate::currentDate());
    actor_ = choiceList(this, "actorname", choices.operators);
    account_ = choiceList(this, "zhname", choices.accounts);
    branch_ = choiceList(this, "fdh", choices.branches);
    from_ = dateBox(this, "dateFrom", month.from);
    to_ = dateBox(this, "dateTo", month.to);

    auto* filters = new QHBoxLayout;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"操作员", actor_}, {"帐户", account_}, {"查询日期", from_}, {"至", to_}, {"分店", branch_}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), this));
        filters->addWidget(box);
    }
    filters->addStretch();

    const mc::ui::QueryColumns rowColumns = {
        {QStringLiteral("actorname"), QStringLiteral("操作员")},
        {QStringLiteral("pdate"), QStringLiteral("日期")},
        {QStringLiteral("membername"), QStringLiteral("会员姓名")},
        {QStringLiteral("zhname"), QStringLiteral("帐户")},
        {QStringLiteral("sfkxm"), QStringLiteral("项目")},
        {QStringLiteral("skje"), QStringLiteral("收款金额"), Kind::Money, true},
        {QStringLiteral("zcje"), QStringLiteral("付款金额"), Kind::Money, true},
        {QStringLiteral("zhye"), QStringLiteral("帐户余额"), Kind::Money},
        {QStringLiteral("fdh"), QStringLiteral("分店")},
    };
    rows_ = new mc::ui::QueryView("ledgerGrid", rowColumns, this);
    auto* query = mc::namedButton(this, QStringLiteral("查询"), "btnQuery");
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* toExcel = mc::namedButton(this, QStringLiteral("导出"), "btnExport");
    auto* listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(mc::leftRow({query, print, toExcel}));
    listLayout->addWidget(rows_, 1);

    grouping_ = new QComboBox(this);
    grouping_->setObjectName(QStringLiteral("grouping"));
    grouping_->addItem(QString());
    grouping_->addItems(mc::ledger::groupingNames());
    statistics_ = new mc::ui::QueryView("statisticsGrid", statisticsColumns(QStringLiteral("操作员")), this);
    chart_ = new mc::ui::QueryChart(statistics_, QStringLiteral("grp"), {QStringLiteral("skje"), QStringLiteral("zcje")}, this);
    chart_->setKind(mc::ui::QueryChart::Kind::Bar);
    auto* count = mc::namedButton(this, QStringLiteral("统计"), "btnStatistics");
    auto* printStats = mc::namedButton(this, QStringLiteral("打印"), "btnPrintStatistics");
    auto* more = mc::namedButton(this, QStringLiteral("◆"), "btnPrintMenu");
    auto* exportStats = mc::namedButton(this, QStringLiteral("导出"), "btnExportStatistics");
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("打印表格"), this, [this] { printStatistics(false); });
    menu->addAction(QStringLiteral("打印图形"), this, [this] { printStatistics(true); });
    connect(more, &QPushButton::clicked, this, [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    auto* statsPage = new QWidget(this);
    auto* statsLayout = new QVBoxLayout(statsPage);
    auto* statsBar = mc::leftRow({new QLabel(QStringLiteral("统计条件"), this), grouping_, count, printStats, more, exportStats});
    statsLayout->addLayout(statsBar);
    auto* split = new QSplitter(statsPage);
    split->addWidget(statistics_);
    split->addWidget(chart_);
    split->setStretchFactor(1, 1);
    statsLayout->addWidget(split, 1);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(listPage, QStringLiteral("账目查询"));
    pages->addTab(statsPage, QStringLiteral("帐目统计"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(pages, 1);

    connect(query, &QPushButton::clicked, this, &Tfrmactorzm::queryClick);
    connect(print, &QPushButton::clicked, this, [this] { rows_->print(QStringLiteral("actorzm")); });
    connect(toExcel, &QPushButton::clicked, this, &Tfrmactorzm::exportRows);
    connect(count, &QPushButton::clicked, this, &Tfrmactorzm::statisticsClick);
    connect(printStats, &QPushButton::clicked, this, [this] { printStatistics(false); });
    connect(exportStats, &QPushButton::clicked, this, &Tfrmactorzm::exportStatistics);
}

namespace {

mc::ledger::LedgerFilter filterOf(const QComboBox* actor, const QComboBox* account, const QComboBox* branch,
                                  const QDateEdit* from, const QDateEdit* to)
{
    return {from->date(), to->date(), actor->currentText(), account->currentText(), branch->currentText()};
}

}  // namespace

void Tfrmactorzm::queryClick()
{
    rows_->load(mc::ledger::ledgerRows(db_, filterOf(actor_, account_, branch_, from_, to_)));
    queried_ = true;
}

void Tfrmactorzm::statisticsClick()
{
    if (grouping_->currentIndex() <= 0) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请选择统计类型"));
        return;
    }
    const auto grouping = mc::ledger::Grouping(grouping_->currentIndex() - 1);
    statistics_->model()->setTitle(QStringLiteral("grp"), mc::ledger::groupingTitle(grouping));
    statistics_->load(mc::ledger::ledgerStatistics(db_, filterOf(actor_, account_, branch_, from_, to_), grouping));
    counted_ = true;
}

void Tfrmactorzm::printStatistics(bool chartOnly)
{
    if (chartOnly)
        mc::ui::printShown(this, chart_, QStringLiteral("操作员统计"));
    else
        mc::ui::printShown(this, statistics_->grid(), grouping_->currentText());
}

void Tfrmactorzm::exportRows()
{
    if (!queried_) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请先查询内容"));
        return;
    }
    rows_->exportAsk(QStringLiteral("操作员帐目"), QStringLiteral("操作员帐目"), mc::operatorName);
}

void Tfrmactorzm::exportStatistics()
{
    if (!counted_) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请先统计内容"));
        return;
    }
    statistics_->exportAsk(QStringLiteral("操作员帐目统计"), QStringLiteral("操作员帐目统计"), mc::operatorName);
}
