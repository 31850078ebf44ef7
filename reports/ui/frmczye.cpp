/*
 * Builds the stored-value liability window: a date range from the first of this month to today, a
 * grid of per-class figures, and query, print and export buttons. queryClick checks the range,
 * asks the liability report for one entry per class, turns each entry into a record, loads the
 * grid and then sets queried_. Print and export go through needsQuery, which refuses with a
 * message until a query has run; after that they use whatever the grid last loaded.
 */
#include "frmczye.h"

#include "dialog_layout.h"
#include "globals.h"
#include "grid_print.h"
#include "liability.h"
#include "query_kit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlField>
#include <QVBoxLayout>

namespace {

constexpr int liabilityHelpContext = 42;
using Kind = mc::ui::QueryColumn::Kind;

// Field names must match the grid's column keys because the grid is loaded from these records;
// each field takes its type from its value, and money amounts go in as doubles.
QSqlRecord recordOf(const mc::liability::ClassLiability& l)
{
    QSqlRecord r;
    const auto put = [&r](const char* name, const QVariant& v) {
        QSqlField f(QLatin1String(name), v.metaType());
        f.setValue(v);
        r.append(f);
    };
    put("cardname", l.cardname);
    put("classname", l.classname);
    put("members", l.members);
    put("balance", l.balance.toDouble());
    put("deposit", l.deposit.toDouble());
    put("credit", l.credit.toDouble());
    put("uses", l.uses);
    put("opening", l.opening.toDouble());
    put("income", l.in.toDouble());
    // The in member goes under the income column key.
    put("consumed", l.consumed.toDouble());
    put("otherout", l.otherOut.toDouble());
    put("closing", l.closing().toDouble());
    return r;
}

}  // namespace

Tfrmczye::Tfrmczye(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmczye", QStringLiteral("储值余额表"), liabilityHelpContext, parent), db_(std::move(db))
{
    setOpensMaximised(true);
    const QDate today = QDate::currentDate();
    // The default period runs from the first of the current month to today.
    from_ = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    to_ = new QDateEdit(today, this);
    from_->setObjectName(QStringLiteral("dateFrom"));
    to_->setObjectName(QStringLiteral("dateTo"));
    for (QDateEdit* d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    const auto amount = [](const char* column, const char* title) {
        return mc::ui::QueryColumn{QLatin1String(column), QString::fromUtf8(title), Kind::Money, true};
    };
    grid_ = new mc::ui::QueryView("liabilityGrid",
                                  {{QStringLiteral("cardname"), QStringLiteral("卡类型")},
                                   {QStringLiteral("classname"), QStringLiteral("卡大类")},
                                   {QStringLiteral("members"), QStringLiteral("会员数"), Kind::Count, true},
                                   amount("balance", "储值余额"), amount("deposit", "押金"), amount("credit", "可抵扣金额"),
                                   {QStringLiteral("uses"), QStringLiteral("剩余次数"), Kind::Count, true},
                                   amount("opening", "期初余额"), amount("income", "存入"), amount("consumed", "消费"),
                                   amount("otherout", "取款及退款"), amount("closing", "期末余额")},
                                  this);
    auto* query = mc::namedButton(this, QStringLiteral("查询"), "btnQuery");
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* toExcel = mc::namedButton(this, QStringLiteral("导出"), "btnExport");
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("期间"), this));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(to_);
    bar->addWidget(query);
    bar->addWidget(print);
    bar->addWidget(toExcel);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(new QLabel(QStringLiteral("余额、押金、可抵扣金额和剩余次数为期末当日结束时的数额；期初余额 + 存入 − 消费 − 取款及退款 = 期末余额。"), this));
    layout->addWidget(grid_, 1);
    // Shared by print and export: it shows 请先查询 and returns false until the first query;
    // queryClick never clears queried_, so a later refused query keeps the earlier results
    // printable.
    const auto needsQuery = [this] {
        if (!queried_)
            QMessageBox::information(this, windowTitle(), QStringLiteral("请先查询"));
        return queried_;
    };
    connect(query, &QPushButton::clicked, this, &Tfrmczye::queryClick);
    connect(print, &QPushButton::clicked, this, [this, needsQuery] {
        if (needsQuery())
            mc::ui::printShown(this, grid_, QStringLiteral("储值余额表 ") + from_->date().toString(QStringLiteral("yyyy-MM-dd")) +
                                                QStringLiteral(" 至 ") + to_->date().toString(QStringLiteral("yyyy-MM-dd")));
    });
    connect(toExcel, &QPushButton::clicked, this, [this, needsQuery] {
        if (needsQuery())
            grid_->exportAsk(QStringLiteral("储值余额表"), QStringLiteral("储值余额表"), mc::operatorName);
    });
}

void Tfrmczye::queryClick()
{
    // An end date before the start date warns and returns before the grid or queried_ change;
    // equal dates are a valid one-day period.
    if (to_->date() < from_->date()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("结束日期不能早于开始日期"));
        return;
    }
    QList<QSqlRecord> records;
    // The report is asked for the chosen period once, and each class becomes one grid row.
    for (const mc::liability::ClassLiability& l : mc::liability::liabilityReport(db_, from_->date(), to_->date()))
        records << recordOf(l);
    grid_->load(records);
    queried_ = true;
}
