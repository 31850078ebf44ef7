/*
 * The 会员信息查询 window has a filter row (card kind, card class and optional join dates), the member
 * grid with its footer and totals boxes, and a statistics tab. Both the 查询 button and the 综合查询
 * button build an InfoFilter and pass it to list, which loads the rows and stores the filter in
 * kept_ only on success. count uses kept_ for the statistics, and exportMembers requires it.
 * Database errors are shown as warnings and are not passed on.
 */
#include "frmmembercx.h"

#include "db_error.h"
#include "dialog_layout.h"
#include "frmmemberzhcx.h"
#include "globals.h"
#include "query_chart.h"
#include "query_kit.h"
#include "query_pages.h"
#include "query_parts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int memberInfoHelpContext = 63;
// A date box at this day shows nothing and means no date.
const QDate noDate(1900, 1, 1);

// The box's minimum is noDate, and the special value text shows a blank at the minimum, so a box
// left at noDate looks empty and no earlier day can be picked.
QDateEdit* optionalDateBox(QWidget* parent, const char* name)
{
    auto* box = new QDateEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    box->setMinimumDate(noDate);
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(noDate);
    return box;
}

QDate dateOf(const QDateEdit* box)
{
    // The blank date becomes an invalid QDate, which conditionOf treats as an open end.
    return box->date() == noDate ? QDate() : box->date();
}

QLineEdit* totalBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(140);
    return box;
}

}  // namespace

Tfrmmembercx::Tfrmmembercx(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmmembercx", QStringLiteral("会员信息查询"), memberInfoHelpContext, parent), db_(std::move(db))
{
    setOpensMaximised(true);
    kind_ = mc::queries::cardKindBox(this, "classname");
    cardClass_ = mc::queries::cardClassBox(this, "cardno", db_);
    from_ = optionalDateBox(this, "dateFrom");
    to_ = optionalDateBox(this, "dateTo");
    auto* query = mc::namedButton(this, QStringLiteral("查询"), "btnQuery");
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* toExcel = mc::namedButton(this, QStringLiteral("导出excel"), "btnExport");
    auto* combined = mc::namedButton(this, QStringLiteral("综合查询"), "btnCombined");
    auto* filters = mc::leftRow({new QLabel(QStringLiteral("卡大类"), this), kind_, new QLabel(QStringLiteral("卡类型"), this),
                                 cardClass_, new QLabel(QStringLiteral("入会时间"), this), from_,
                                 new QLabel(QStringLiteral("至"), this), to_, query, print, toExcel, combined});

    mc::QueryColumns columns;
    // If the field settings cannot be read, only a warning is shown and the grid is built with no
    // columns.
    try {
        columns = mc::queries::memberInfoColumns(db_);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    members_ = new mc::ui::QueryView("memberGrid", columns, this);
    members_->grid()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const QFontMetrics metrics(font());
    // Date columns get a fixed width of 120; the others get their title's width plus 24.
    for (int c = 0; c < columns.size(); ++c)
        members_->grid()->setColumnWidth(c, columns[c].kind == mc::QueryColumn::Kind::Date
                                                ? 120
                                                : metrics.horizontalAdvance(columns[c].title) + 24);
    balanceTotal_ = totalBox(this, "balanceTotal");
    usesTotal_ = totalBox(this, "usesTotal");
    auto* listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(filters);
    listLayout->addWidget(members_, 1);
    listLayout->addLayout(mc::leftRow({new QLabel(QStringLiteral("储值卡余额合计"), this), balanceTotal_,
                                       new QLabel(QStringLiteral("计次卡剩余次数合计"), this), usesTotal_}));

    // The page starts with the CardClass columns; count swaps in the columns of whichever grouping
    // is picked.
    statistics_ = new mc::ui::StatisticsPage(QStringLiteral("统计字段"), mc::queries::infoGroupingNames(),
                                             mc::queries::infoStatisticsColumns(mc::queries::InfoGrouping::CardClass),
                                             QStringLiteral("grp"), {QStringLiteral("rs")}, QStringLiteral("会员信息统计"), this);
    statistics_->addNote(QStringLiteral("如果存在查询结果将按查询结果统计"));
    // The page passes the index of the picked name. That index is the InfoGrouping value because
    // the names come from infoGroupingNames in the enum's order.
    statistics_->setCount([this](int grouping) { count(grouping); });

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(listPage, QStringLiteral("会员信息查询"));
    pages->addTab(statistics_, QStringLiteral("图表显示"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);

    connect(query, &QPushButton::clicked, this, &Tfrmmembercx::queryClick);
    connect(print, &QPushButton::clicked, this, [this] { members_->print(QStringLiteral("member")); });
    connect(toExcel, &QPushButton::clicked, this, &Tfrmmembercx::exportMembers);
    connect(combined, &QPushButton::clicked, this, [this] {
        const auto picked = Tfrmmemberzhcx::ask(db_, this);
        // Cancelling the dialog, or confirming it with no conditions, leaves the current list and
        // kept_ untouched.
        if (picked && !picked->isEmpty())
            combinedQuery(*picked);
    });
}

void Tfrmmembercx::queryClick()
{
    mc::queries::InfoFilter f;
    f.kind = kind_->currentText();
    // The class code comes from the item data, not from the shown class name.
    f.cardno = cardClass_->currentData().toString();
    f.from = dateOf(from_);
    f.to = dateOf(to_);
    list(f);
}

void Tfrmmembercx::combinedQuery(const mc::members::MemberConditions& conditions)
{
    mc::queries::InfoFilter f;
    f.combined = conditions;
    list(f);
}

void Tfrmmembercx::list(const mc::queries::InfoFilter& filter)
{
    try {
        const auto rows = mc::queries::memberInfoRows(db_, filter);
        // When showResult returns false, the grid and kept_ keep the previous list.
        if (!showResult(rows))
            return;
        members_->load(rows.value);
        // kept_ is set only after a successful load, so the statistics and the export follow the
        // list on screen.
        kept_ = filter;
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    // The footer counts the members beside its "合计"; the totals show only for shown columns.
    auto* footer = static_cast<QStandardItemModel*>(members_->footer()->model());
    const mc::QueryColumns& columns = members_->model()->columns();
    // The count label goes into columns 1 and 2 only when neither is summed, so it never
    // overwrites a total.
    if (columns.size() > 2 && !columns[1].summed && !columns[2].summed) {
        footer->setItem(0, 1, new QStandardItem(QStringLiteral("合计会员数")));
        footer->setItem(0, 2, new QStandardItem(QString::number(members_->rowCount())));
    }
    // A totals box is filled only when its column is among the shown fields; otherwise it is
    // cleared.
    const bool money = members_->model()->columnOf(QStringLiteral("curmoney")) >= 0;
    const bool uses = members_->model()->columnOf(QStringLiteral("curcs")) >= 0;
    balanceTotal_->setText(money ? members_->model()->sum(QStringLiteral("curmoney")).text(2) : QString());
    // The sum of remaining uses is shown rounded to a whole number.
    usesTotal_->setText(uses ? QString::number(qRound64(members_->model()->sum(QStringLiteral("curcs")).toDouble()))
                             : QString());
}

void Tfrmmembercx::count(int grouping)
{
    const auto g = mc::queries::InfoGrouping(grouping);
    try {
        // With no kept_ the statistics count every member except the cash customer.
        const auto groups = mc::queries::infoStatistics(db_, kept_, g);
        if (!groups) {
            QMessageBox::warning(this, windowTitle(), groups.message);
            statistics_->clear();
            return;
        }
        statistics_->showCounted(mc::queries::infoStatisticsColumns(g), groups.value);
    } catch (const mc::db::DbError&) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("查询条件错误"));
        statistics_->clear();
    }
}

void Tfrmmembercx::exportMembers()
{
    // Export is refused until a list has loaded at least once.
    if (!kept_) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请先查询内容"));
        return;
    }
    members_->exportAsk(QStringLiteral("会员信息"), QStringLiteral("会员信息"), mc::operatorName);
}
