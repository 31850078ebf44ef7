/*
 * Lists shifts by settlement date range and operator in one maximised grid, with their money and
 * consumption totals. queryClick loads mc::shifts::shiftList with the current filters and sets
 * queried_, which the print and export buttons check before acting.
 */
#include "frmjjbcx.h"

#include "dialog_layout.h"
#include "globals.h"
#include "grid_print.h"
#include "query_kit.h"
#include "shift.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int handoverHelpContext = 20;
using Kind = mc::ui::QueryColumn::Kind;

}  // namespace

Tfrmjjbcx::Tfrmjjbcx(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmjjbcx", QStringLiteral("交接班记录查询"), handoverHelpContext, parent), db_(std::move(db))
{
    setOpensMaximised(true);
    const QDate today = QDate::currentDate();
    // The range defaults to the current month: the first of next month minus one day gives the
    // last day, whatever the month's length.
    const QDate first(today.year(), today.month(), 1);
    from_ = new QDateEdit(first, this);
    to_ = new QDateEdit(first.addMonths(1).addDays(-1), this);
    for (QDateEdit* d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    from_->setObjectName(QStringLiteral("dateFrom"));
    to_->setObjectName(QStringLiteral("dateTo"));
    actor_ = new QComboBox(this);
    actor_->setObjectName(QStringLiteral("actorid"));
    // A blank first entry with an empty code as its data; that empty code goes into the filter
    // when no operator is picked.
    actor_->addItem(QString(), QString());
    for (const auto& [code, name] : mc::shifts::staffList(db_))
        actor_->addItem(name, code);

    // Every money column is built the same way; only the column name and the title differ.
    const auto money = [](const char* column, const char* title) {
        return mc::ui::QueryColumn{QLatin1String(column), QString::fromUtf8(title), Kind::Money, true};
    };
    shifts_ = new mc::ui::QueryView("shiftGrid",
                                    {{QStringLiteral("actorname"), QStringLiteral("操作员")},
                                     {QStringLiteral("loadtime"), QStringLiteral("开始时间")},
                                     {QStringLiteral("jsdate"), QStringLiteral("结算时间")},
                                     money("zsr", "收款|合计"), money("xjsr", "收款|现金"), money("otsr", "收款|其他"),
                                     money("zzc", "支出|合计"), money("xjzc", "支出|现金"), money("otzc", "支出|其他"),
                                     money("hjsr", "总计|合计"), money("hjxjsr", "总计|现金"), money("hjotsr", "总计|其他"),
                                     money("knxf", "消费|储值卡"), money("zkxf", "消费|折扣卡"),
                                     {QStringLiteral("xfjc"), QStringLiteral("消费|计次卡"), Kind::Count, true}},
                                    this);
    auto* query = mc::namedButton(this, QStringLiteral("查询"), "btnQuery");
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* toExcel = mc::namedButton(this, QStringLiteral("导出"), "btnExport");
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("交班结算日期"), this));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(to_);
    bar->addWidget(new QLabel(QStringLiteral("操作员"), this));
    bar->addWidget(actor_);
    bar->addWidget(query);
    bar->addWidget(print);
    bar->addWidget(toExcel);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(shifts_, 1);

    // Returns false and tells the user to query first until a query has run. Both button lambdas
    // copy it but read queried_ through this, so they see later queries.
    const auto needsQuery = [this] {
        if (!queried_)
            QMessageBox::information(this, windowTitle(), QStringLiteral("请先查询"));
        return queried_;
    };
    connect(query, &QPushButton::clicked, this, &Tfrmjjbcx::queryClick);
    connect(print, &QPushButton::clicked, this, [this, needsQuery] {
        if (needsQuery())
            mc::ui::printShown(this, shifts_->grid(), QStringLiteral("交接班记录查询"));
    });
    connect(toExcel, &QPushButton::clicked, this, [this, needsQuery] {
        if (needsQuery())
            shifts_->exportAsk(QStringLiteral("交接班记录"), QStringLiteral("交接班记录"), mc::operatorName);
    });
}

void Tfrmjjbcx::queryClick()
{
    // The operator filter uses the staff code held as item data, not the displayed name.
    shifts_->load(mc::shifts::shiftList(db_, {from_->date(), to_->date(), actor_->currentData().toString()}));
    // Set even when the query returns no rows.
    queried_ = true;
}
