/*
 * Builds the operator ledger window: operator, account and branch lists plus a date range starting
 * on the current month, with a list page and a statistics page in tabs. queryClick and the
 * statistics count both read the filters at the moment of the click through filterOf, so the list
 * and the statistics use the same conditions. The statistics page calls back count with the chosen
 * grouping, which loads the grouped figures with columns titled for that grouping. The choice
 * lists are filled once, when the window is built.
 */
#include "frmactorzm.h"

#include "dialog_layout.h"
#include "ledger.h"
#include "query_kit.h"
#include "query_pages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int ledgerHelpContext = 29;
using Kind = mc::ui::QueryColumn::Kind;

// Every list gets a leading empty item so that an unchosen filter sends empty text; a minimum of 8
// characters keeps the box from shrinking to that empty item.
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

// Only the first column's title changes with the grouping; grp holds the group value, and the two
// money columns are receipts and payments.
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
    // monthOf(today) supplies the default range that the two date boxes start with.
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
    auto* listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(mc::ui::listButtons(listPage, rows_, QStringLiteral("actorzm"), QStringLiteral("操作员帐目"),
                                              [this] { queryClick(); }));
    listLayout->addWidget(rows_, 1);

    statistics_ = new mc::ui::StatisticsPage(QStringLiteral("统计条件"), mc::ledger::groupingNames(),
                                             statisticsColumns(QStringLiteral("操作员")), QStringLiteral("grp"),
                                             {QStringLiteral("skje"), QStringLiteral("zcje")}, QStringLiteral("操作员帐目统计"), this);
    // The page hands count a plain int, which is converted straight to mc::ledger::Grouping, so it
    // must be a value of that enum.
    statistics_->setCount([this](int grouping) { count(mc::ledger::Grouping(grouping)); });

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(listPage, QStringLiteral("账目查询"));
    pages->addTab(statistics_, QStringLiteral("帐目统计"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(pages, 1);
}

namespace {

mc::ledger::LedgerFilter filterOf(const QComboBox* actor, const QComboBox* account, const QComboBox* branch,
                                  const QDateEdit* from, const QDateEdit* to)
{
    // The brace order must match LedgerFilter's members: from, to, operator, account, branch.
    return {from->date(), to->date(), actor->currentText(), account->currentText(), branch->currentText()};
}

}  // namespace

void Tfrmactorzm::queryClick()
{
    rows_->load(mc::ledger::ledgerRows(db_, filterOf(actor_, account_, branch_, from_, to_)));
}

void Tfrmactorzm::statisticsClick()
{
    // The click goes to the statistics page, which counts through the function set with setCount.
    statistics_->countClick();
}

void Tfrmactorzm::count(mc::ledger::Grouping grouping)
{
    // groupingTitle supplies the first header, so it reads 帐户 when grouping by account.
    statistics_->showCounted(statisticsColumns(mc::ledger::groupingTitle(grouping)),
                             mc::ledger::ledgerStatistics(db_, filterOf(actor_, account_, branch_, from_, to_), grouping));
}
