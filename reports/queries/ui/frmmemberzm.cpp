/*
 * Builds the member account journal window: a filter row, a tab with the journal grid over the
 * goods lines of the selected voucher, and a statistics tab. queryClick reads the controls into an
 * AccountFilter through filter(), fetches the row count and sums first, and only then hands the
 * grid a loader that fetches rows a page at a time. Selecting a journal row loads that voucher's
 * goods lines through showLines. The statistics tab calls count with its grouping, and count
 * builds a fresh filter from the controls as they stand rather than reusing the last query's.
 * Conditions from the conditions dialog stay in conditions_ until Backspace empties their text
 * box.
 */
#include "frmmemberzm.h"

#include "database.h"
#include "db_error.h"
#include "dialog_layout.h"
#include "frmzmcx.h"
#include "globals.h"
#include "query_chart.h"
#include "query_kit.h"
#include "query_pages.h"
#include "query_parts.h"
#include "settings_cache.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int accountHelpContext = 61;

// Both ends of the date range use this: a calendar popup and a yyyy-MM-dd display.
QDateEdit* dateBox(QWidget* parent, const char* name, const QDate& date)
{
    auto* box = new QDateEdit(date, parent);
    box->setObjectName(QLatin1String(name));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

// Voided journal rows, as isVoided judges them, paint red; every other row gets the same light
// blue.
QColor rowColour(const QSqlRecord& row)
{
    return mc::queries::isVoided(row) ? QColor(Qt::red) : QColor(228, 237, 252);
}

}  // namespace

Tfrmmemberzm::Tfrmmemberzm(QSqlDatabase db, const QDate& today, QWidget* parent)
    : MdiChild("frmmemberzm", QStringLiteral("会员帐目查询"), accountHelpContext, parent), db_(std::move(db))
{
    setOpensMaximised(true);
    // The opening range is the month that monthOf finds for today, so the first query covers that
    // whole month.
    const mc::queries::AccountFilter month = mc::queries::monthOf(today);
    memberno_ = new QLineEdit(this);
    memberno_->setObjectName(QStringLiteral("memberno"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("membername"));
    from_ = dateBox(this, "dateFrom", month.from);
    to_ = dateBox(this, "dateTo", month.to);
    // Backspace in this box empties it and drops conditions_, so the next filter() carries no
    // extra conditions even though setConditions stored some.
    conditionText_ = mc::queries::conditionBox(this, "conditions", [this] { conditions_.reset(); });
    auto* conditionButton = mc::namedButton(this, QStringLiteral("…"), "btnConditions");
    conditionButton->setFixedWidth(28);
    branch_ = new QComboBox(this);
    branch_->setObjectName(QStringLiteral("fdh"));
    // The empty first item is the one shown at the start; filter() hands the shown text on as the
    // branch, so the names read from gsfd are matched by their text.
    branch_->addItem(QString());
    branch_->addItems(mc::db::firstColumn(db_, QStringLiteral("select fdname from gsfd order by pid")));
    branch_->setMinimumContentsLength(8);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("会员编号"), this));
    filters->addLayout(mc::queries::memberNumberRow(this, db_, memberno_));
    filters->addWidget(new QLabel(QStringLiteral("会员姓名"), this));
    filters->addWidget(name_);
    // Only the 按拼音码 button comes back; filter() reads its tick, and the 按汉字 button needs no
    // reading because the two radio buttons are a choice of one.
    byPinyin_ = mc::queries::nameModeRow(this, filters);
    filters->addWidget(new QLabel(QStringLiteral("查询日期"), this));
    filters->addWidget(from_);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(to_);
    filters->addWidget(new QLabel(QStringLiteral("综合查询条件"), this));
    filters->addWidget(conditionText_);
    filters->addWidget(conditionButton);
    filters->addWidget(new QLabel(QStringLiteral("分店"), this));
    filters->addWidget(branch_);
    filters->addStretch();

    rows_ = new mc::ui::QueryView("accountGrid", mc::queries::accountColumns(), this);
    rows_->model()->setRowColour(rowColour);
    rows_->grid()->setColumnWidth(0, 150);  // the time with its seconds
    lines_ = new mc::ui::QueryView("lineGrid", mc::queries::voucherLineColumns(), this);
    auto* linesBox = new QGroupBox(QStringLiteral("消费商品列表"), this);
    auto* linesLayout = new QVBoxLayout(linesBox);
    linesLayout->addWidget(lines_);
    auto* query = mc::namedButton(this, QStringLiteral("查询"), "btnQuery");
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* toExcel = mc::namedButton(this, QStringLiteral("导出"), "btnExport");
    auto* listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(mc::leftRow({query, print, toExcel}));
    auto* split = new QSplitter(Qt::Vertical, listPage);
    split->addWidget(rows_);
    split->addWidget(linesBox);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    listLayout->addWidget(split, 1);

    // The page starts with the Kind grouping's columns; count() passes the columns of whichever
    // grouping it counts, so the grid changes with the choice.
    statistics_ = new mc::ui::StatisticsPage(
        QStringLiteral("统计条件"), mc::queries::accountGroupingNames(),
        mc::queries::accountStatisticsColumns(mc::queries::AccountGrouping::Kind), QStringLiteral("grp"),
        {QStringLiteral("rs"), QStringLiteral("ckje"), QStringLiteral("xfje")}, QStringLiteral("会员帐目统计"), this);
    statistics_->setCount([this](int grouping) { count(grouping); });

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(listPage, QStringLiteral("查询信息"));
    pages->addTab(statistics_, QStringLiteral("消费统计"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(pages, 1);

    connect(query, &QPushButton::clicked, this, &Tfrmmemberzm::queryClick);
    connect(print, &QPushButton::clicked, this, [this] { rows_->print(QStringLiteral("memberxx")); });
    connect(toExcel, &QPushButton::clicked, this, &Tfrmmemberzm::exportRows);
    // A closed dialog gives nothing and the current conditions stay; 查询 in it replaces them and
    // rewrites the condition text.
    connect(conditionButton, &QPushButton::clicked, this, [this] {
        if (const auto picked = Tfrmzmcx::ask(db_, mc::settings.memberws, this))
            setConditions(*picked);
    });
    connect(rows_->grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tfrmmemberzm::showLines);
}

// Keeps the conditions and writes them into the box as parts joined by 且, leaving out every empty
// field; for example, member number 001 with voided rows shown reads 会员编号=001 且 显示作废单据.
void Tfrmmemberzm::setConditions(const mc::queries::AccountConditions& conditions)
{
    conditions_ = conditions;
    QStringList parts;
    if (!conditions.memberno.isEmpty())
        parts << QStringLiteral("会员编号=") + conditions.memberno;
    if (!conditions.name.isEmpty())
        parts << (conditions.pinyin ? QStringLiteral("拼音码=") : QStringLiteral("姓名=")) + conditions.name;
    if (!conditions.cardno.isEmpty())
        parts << QStringLiteral("卡类型=") + conditions.cardno;
    if (!conditions.kind.isEmpty())
        parts << QStringLiteral("卡大类=") + conditions.kind;
    if (!conditions.boxes.isEmpty())
        parts << QStringLiteral("类别(") + conditions.boxes.join(QStringLiteral(",")) + u')';
    if (!conditions.combined.isEmpty())
        parts << mc::queries::conditionText(conditions.combined);
    if (conditions.showVoided)
        parts << QStringLiteral("显示作废单据");
    conditionText_->setText(parts.join(QStringLiteral(" 且 ")));
}

// Reads the controls into a new filter on each call, so a query and a later count can differ if
// the controls changed between them.
mc::queries::AccountFilter Tfrmmemberzm::filter()
{
    // A typed member number is replaced in the box by the number searchedMemberNo gives for the
    // memberws setting, so the box shows what was searched.
    if (!memberno_->text().trimmed().isEmpty())
        memberno_->setText(mc::members::searchedMemberNo(memberno_->text(), mc::settings.memberws));
    mc::queries::AccountFilter f;
    f.from = from_->date();
    f.to = to_->date();
    f.memberno = memberno_->text().trimmed();
    f.name = name_->text().trimmed();
    f.pinyin = byPinyin_->isChecked();
    f.branch = branch_->currentText();
    f.conditions = conditions_;
    return f;
}

void Tfrmmemberzm::queryClick()
{
    try {
        // The footer figures come from one aggregate; the rows a page at a time as the grid
        // scrolls, so a month of a large journal shows at once.
        const mc::queries::AccountFilter f = filter();
        const auto totals = mc::queries::accountTotals(db_, mc::settings.memberws, f);
        // When showResult rejects the totals, the grid keeps its old rows and queried_ stays as it
        // was.
        if (!showResult(totals))
            return;
        // The loader holds its own copy of f, so later edits to the filters do not change the
        // pages of this result; a database error while paging warns and gives that page no rows
        // instead of throwing out of the grid.
        rows_->loadPaged(
            [this, f](int offset, int limit) {
                try {
                    return mc::queries::accountPage(db_, mc::settings.memberws, f, offset, limit).value;
                } catch (const mc::db::DbError& e) {
                    QMessageBox::warning(this, windowTitle(), e.message());
                    return QList<QSqlRecord>();
                }
            },
            totals.value.rows, totals.value.sums);
        queried_ = true;
        // When there are rows, selecting the first fires selectionChanged and so showLines; when
        // there are none, showLines is called directly so the goods lines follow the empty result.
        if (rows_->rowCount() > 0)
            rows_->grid()->selectRow(0);
        else
            showLines();
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

void Tfrmmemberzm::showLines()
{
    const QString xfdh = rows_->selected(QStringLiteral("xfdh")).toString();
    try {
        lines_->load(mc::queries::voucherLines(db_, xfdh));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

void Tfrmmemberzm::count(int grouping)
{
    const auto g = mc::queries::AccountGrouping(grouping);
    try {
        const auto groups = mc::queries::accountStatistics(db_, mc::settings.memberws, filter(), g);
        // A failed statistics result shows its own message and empties the page rather than
        // keeping the groups from before.
        if (!groups) {
            QMessageBox::warning(this, windowTitle(), groups.message);
            statistics_->clear();
            return;
        }
        statistics_->showCounted(mc::queries::accountStatisticsColumns(g), groups.value);
    } catch (const mc::db::DbError&) {
        // A database error here shows a fixed condition-error message, not the error's own text,
        // and also empties the page.
        QMessageBox::warning(this, windowTitle(), QStringLiteral("查询条件错误"));
        statistics_->clear();
    }
}

void Tfrmmemberzm::exportRows()
{
    // Export needs a query to have succeeded since the window opened; until then it only tells the
    // user to query first.
    if (!queried_) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请先查询"));
        return;
    }
    rows_->exportAsk(QStringLiteral("会员帐目"), QStringLiteral("会员帐目"), mc::operatorName);
}
