/*
 * Builds the daily and monthly business reports on one shared window. BusinessReportWindow lays
 * out the branch filter, the Count, Print and Export buttons and the grid, and leaves filters_
 * free for subclass widgets. Each subclass's countClick fetches report rows for its period and
 * branch and hands them to showRows, which keeps them for printing and loads them into the grid as
 * records. Tfrmyybb filters by one day, while Tfrmmonthcount turns a year and a month into a
 * business month, starting from the value read by businessMonthStart.
 */
#include "frmyybb.h"

#include "dialog_layout.h"
#include "globals.h"
#include "ledger.h"
#include "query_kit.h"
#include "receipt_report.h"
#include "report.h"
#include "template_file.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlField>
#include <QVBoxLayout>

namespace {

constexpr int dailyHelpContext = 33;
constexpr int monthlyHelpContext = 34;
using Kind = mc::ui::QueryColumn::Kind;

// Both reports share the same columns; monthly only changes the flags passed with the text, money
// and count columns.
mc::ui::QueryColumns reportColumns(bool monthly)
{
    const auto amount = [monthly](const char* column, const char* title) {
        return mc::ui::QueryColumn{QLatin1String(column), QString::fromUtf8(title), Kind::Money, monthly};
    };
    const auto count = [monthly](const char* column, const char* title) {
        return mc::ui::QueryColumn{QLatin1String(column), QString::fromUtf8(title), Kind::Count, monthly};
    };
    return {{QStringLiteral("pdate"), QStringLiteral("日期"), Kind::Date},
            {QStringLiteral("spname"), QStringLiteral("商品"), Kind::Text, false, monthly},
            amount("zsr", "帐户收入|总收入"), amount("xjsr", "帐户收入|现金"), amount("otsr", "帐户收入|其他"),
            amount("zzc", "帐户支出|总支出"), amount("xjzc", "帐户支出|现金"), amount("otzc", "帐户支出|其他"),
            count("xfcs", "消费次数"), amount("xfzje", "消费|总金额"), amount("xjxf", "消费|现金"),
            amount("knxf", "消费|储值卡"), amount("otxf", "消费|其他"), amount("kncr", "卡内存入"),
            count("xfjc", "计次卡|消费次数"), count("crjc", "计次卡|存入次数")};
}

// Turns report rows into records whose field names come from mc::business::reportColumns, with
// each field typed from its own value, so the grid can find them by the names used in the local
// reportColumns.
QList<QSqlRecord> recordsOf(const QList<mc::business::ReportRow>& rows)
{
    const QStringList columns = mc::business::reportColumns();
    QList<QSqlRecord> records;
    for (const mc::business::ReportRow& row : rows) {
        QSqlRecord record;
        for (const QString& c : columns) {
            const QVariant v = mc::business::valueOf(row, c);
            QSqlField field(c, v.metaType());
            field.setValue(v);
            record.append(field);
        }
        records << record;
    }
    return records;
}

}  // namespace

BusinessReportWindow::BusinessReportWindow(const char* objectName, const QString& caption, int helpContext, bool monthly,
                                           QSqlDatabase db, QWidget* parent)
    : MdiChild(objectName, caption, helpContext, parent), db_(std::move(db)), monthly_(monthly),
      filters_(new QHBoxLayout), branch_(new QComboBox(this)),
      grid_(new mc::ui::QueryView("reportGrid", reportColumns(monthly), this))
{
    setOpensMaximised(true);
    branch_->setObjectName(QStringLiteral("branch"));
    // A blank first choice; branch() then returns an empty string to the report functions.
    branch_->addItem(QString());
    branch_->addItems(mc::ledger::filterChoices(db_).branches);
    auto* count = mc::namedButton(this, QStringLiteral("统计"), "btnCount");
    auto* printButton = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* toExcel = mc::namedButton(this, QStringLiteral("导出"), "btnExport");
    auto* bar = new QHBoxLayout;
    // Subclass filters added to filters_ later appear before the branch label, because the layout
    // is already placed here.
    bar->addLayout(filters_);
    bar->addWidget(new QLabel(QStringLiteral("统计分店名"), this));
    bar->addWidget(branch_);
    bar->addWidget(count);
    bar->addWidget(printButton);
    bar->addWidget(toExcel);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);
    connect(count, &QPushButton::clicked, this, [this] { countClick(); });
    connect(printButton, &QPushButton::clicked, this, &BusinessReportWindow::print);
    connect(toExcel, &QPushButton::clicked, this, &BusinessReportWindow::exportGrid);
}

QString BusinessReportWindow::branch() const
{
    return branch_->currentText();
}

// rows_ is kept because print builds its data from the rows, not from the grid; counted_ unlocks
// export.
void BusinessReportWindow::showRows(const QList<mc::business::ReportRow>& rows)
{
    rows_ = rows;
    grid_->load(recordsOf(rows));
    counted_ = true;
    QMessageBox::information(this, windowTitle(), QStringLiteral("统计完成"));
}

// Uses the rows of the last count, one value list per row in the order of reportColumns; before
// any count, the data source has no rows. The template depends on monthly_.
void BusinessReportWindow::print()
{
    const QStringList columns = mc::business::reportColumns();
    QList<QVariantList> values;
    for (const mc::business::ReportRow& row : rows_) {
        QVariantList v;
        for (const QString& c : columns)
            v << mc::business::valueOf(row, c);
        values << v;
    }
    mc::reports::Report report;
    report.load(mc::reports::templatePath(mc::appPath, monthly_ ? QStringLiteral("yymonthbb") : QStringLiteral("yyrbb")));
    report.bind(mc::reports::printSource, mc::reports::DataSource(columns, values));
    mc::reports::previewReport(report, this);
}

void BusinessReportWindow::exportGrid()
{
    if (!counted_) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请先查询"));
        return;
    }
    const QString name = monthly_ ? QStringLiteral("经营月报表") : QStringLiteral("经营日报表");
    grid_->exportAsk(name, name, mc::operatorName);
}

// The date defaults to today; countClick reports that day for the chosen branch.
Tfrmyybb::Tfrmyybb(QSqlDatabase db, QWidget* parent)
    : BusinessReportWindow("frmyybb", QStringLiteral("营业日报表"), dailyHelpContext, false, std::move(db), parent),
      day_(new QDateEdit(QDate::currentDate(), this))
{
    day_->setObjectName(QStringLiteral("pdate"));
    day_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    day_->setCalendarPopup(true);
    filters()->addWidget(new QLabel(QStringLiteral("日期"), this));
    filters()->addWidget(day_);
}

void Tfrmyybb::countClick()
{
    showRows(mc::business::dailyReport(db_, day_->date(), branch()));
}

Tfrmmonthcount::Tfrmmonthcount(QSqlDatabase db, const QDate& today, QWidget* parent)
    : BusinessReportWindow("frmmonthcount", QStringLiteral("营业月报表"), monthlyHelpContext, true, std::move(db), parent),
      gzqsr_(mc::business::businessMonthStart(db_)), year_(new QComboBox(this)), month_(new QComboBox(this)),
      from_(new QLabel(this)), to_(new QLabel(this))
{
    year_->setObjectName(QStringLiteral("year"));
    month_->setObjectName(QStringLiteral("month"));
    from_->setObjectName(QStringLiteral("dateFrom"));
    to_->setObjectName(QStringLiteral("dateTo"));
    year_->addItems(mc::business::yearChoices(today));
    for (int m = 1; m <= 12; ++m)
        month_->addItem(QString::number(m));
    // The opening period is found from today and the month start, and the combos are set to the
    // year and month of its first day; pickMonth then derives period_ again from those combos.
    period_ = mc::business::openingPeriod(today, gzqsr_);
    // Setting a text that is not among the choices leaves that combo unchanged.
    year_->setCurrentText(QString::number(period_.from.year()));
    month_->setCurrentText(QString::number(period_.from.month()));
    pickMonth();
    for (auto [caption, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"统计年度", year_}, {"月份", month_}, {"日期", from_}, {"至", to_}}) {
        filters()->addWidget(new QLabel(QString::fromUtf8(caption), this));
        filters()->addWidget(w);
    }
    // Connected only after the initial selection, so the setup above does not call pickMonth
    // through these signals.
    connect(year_, &QComboBox::currentIndexChanged, this, &Tfrmmonthcount::pickMonth);
    connect(month_, &QComboBox::currentIndexChanged, this, &Tfrmmonthcount::pickMonth);
}

void Tfrmmonthcount::pickMonth()
{
    // The labels only display the period; countClick reports period_ itself.
    period_ = mc::business::businessMonth(year_->currentText().toInt(), month_->currentText().toInt(), gzqsr_);
    from_->setText(period_.from.toString(QStringLiteral("yyyy-MM-dd")));
    to_->setText(period_.to.toString(QStringLiteral("yyyy-MM-dd")));
}

void Tfrmmonthcount::countClick()
{
    showRows(mc::business::monthlyReport(db_, period_, branch()));
}
