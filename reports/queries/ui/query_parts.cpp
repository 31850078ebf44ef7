#include "query_parts.h"

#include "card_classes.h"
#include "dialog_layout.h"
#include "globals.h"
#include "grid_print.h"
#include "pickers.h"
#include "query_chart.h"
#include "query_kit.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace mc::queries {

namespace {

// Lets only Backspace through to a condition box, where it empties the box.
class BackspaceEmpties : public QObject {
public:
    BackspaceEmpties(QLineEdit* box, std::function<void()> cleared) : QObject(box), box_(box), cleared_(std::move(cleared))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_ || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace) {
            box_->clear();
            if (cleared_)
                cleared_();
            return true;
        }
        // Tab and Enter go on to the window; anything else is not typing into the box.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter;
    }

private:
    QLineEdit* box_;
    std::function<void()> cleared_;
};

}  // namespace

QLineEdit* conditionBox(QWidget* parent, const char* objectName, std::function<void()> cleared)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMinimumWidth(180);
    new BackspaceEmpties(box, std::move(cleared));
    return box;
}

QString conditionText(const members::MemberConditions& conditions)
{
    QString text;
    for (const members::MemberCondition& c : conditions) {
        if (!text.isEmpty())
            text += c.join == members::MemberCondition::Join::Or ? QStringLiteral(" or ") : QStringLiteral(" and ");
        text += c.column + u' ' + c.op + QStringLiteral(" '") + c.value + u'\'';
    }
    return text;
}

QHBoxLayout* memberNumberRow(QWidget* parent, QSqlDatabase db, QLineEdit* memberno)
{
    auto* pick = mc::namedButton(parent, QStringLiteral("…"), "btnPickMember");
    pick->setFixedWidth(28);
    QObject::connect(pick, &QPushButton::clicked, parent, [parent, db, memberno] {
        Tfrmhyxz picker(db, parent);
        picker.exec();
        if (picker.picked())
            memberno->setText(picker.picked()->memberno);
    });
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(memberno);
    row->addWidget(pick);
    return row;
}

QRadioButton* nameModeRow(QWidget* parent, QHBoxLayout* row)
{
    auto* byName = new QRadioButton(QStringLiteral("按汉字"), parent);
    byName->setObjectName(QStringLiteral("byName"));
    byName->setChecked(true);
    auto* byPinyin = new QRadioButton(QStringLiteral("按拼音码"), parent);
    byPinyin->setObjectName(QStringLiteral("byPinyin"));
    row->addWidget(byName);
    row->addWidget(byPinyin);
    return byPinyin;
}

QComboBox* cardClassBox(QWidget* parent, const char* objectName, const QSqlDatabase& db)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->addItem(QString());
    for (const members::CardClassEntry& c : members::listCardClasses(db))
        box->addItem(c.cardname, c.cardno);
    box->setMinimumContentsLength(8);
    return box;
}

QComboBox* cardKindBox(QWidget* parent, const char* objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->addItem(QString());
    box->addItems(members::cardKinds());
    return box;
}

// ---- statistics page ---------------------------------------------------------------------

StatisticsPage::StatisticsPage(const QString& caption, const QStringList& groupings, const QueryColumns& columns,
                               const QStringList& chartValues, QString exportName, QWidget* parent)
    : QWidget(parent), exportName_(std::move(exportName)), grouping_(new QComboBox(this)),
      view_(new mc::ui::QueryView("statisticsGrid", columns, this))
{
    grouping_->setObjectName(QStringLiteral("grouping"));
    grouping_->addItem(QString());
    grouping_->addItems(groupings);
    chart_ = new mc::ui::QueryChart(view_, QStringLiteral("grp"), chartValues, this);
    chart_->setKind(mc::ui::QueryChart::Kind::Bar);
    auto* count = mc::namedButton(this, QStringLiteral("统计"), "btnStatistics");
    auto* printButton = mc::namedButton(this, QStringLiteral("打印"), "btnPrintStatistics");
    auto* more = mc::namedButton(this, QStringLiteral("◆"), "btnPrintMenu");
    auto* exportButton = mc::namedButton(this, QStringLiteral("导出"), "btnExportStatistics");
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("打印表格"), this, [this] { print(false); });
    menu->addAction(QStringLiteral("打印图形"), this, [this] { print(true); });
    connect(more, &QPushButton::clicked, this, [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    bar_ = mc::leftRow({new QLabel(caption, this), grouping_, count, printButton, more, exportButton});
    auto* split = new QSplitter(this);
    split->addWidget(view_);
    split->addWidget(chart_);
    split->setStretchFactor(1, 1);
    split->setSizes({460, 740});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar_);
    layout->addWidget(split, 1);
    connect(count, &QPushButton::clicked, this, &StatisticsPage::countClick);
    connect(printButton, &QPushButton::clicked, this, [this] { print(false); });
    connect(exportButton, &QPushButton::clicked, this, &StatisticsPage::exportClick);
}

void StatisticsPage::addNote(const QString& text)
{
    bar_->insertWidget(bar_->count() - 1, new QLabel(text, this));
}

void StatisticsPage::countClick()
{
    if (grouping_->currentIndex() <= 0) {
        QMessageBox::information(window(), window()->windowTitle(), QStringLiteral("请选择统计类型"));
        return;
    }
    if (count_)
        count_(grouping_->currentIndex() - 1);
}

void StatisticsPage::showCounted(const QueryColumns& columns, const QList<QSqlRecord>& rows)
{
    view_->setColumns(columns);
    view_->load(rows);
    counted_ = true;
}

void StatisticsPage::clear()
{
    view_->load(QList<QSqlRecord>());
    counted_ = false;
}

void StatisticsPage::print(bool chartOnly)
{
    if (chartOnly)
        mc::ui::printShown(window(), chart_, grouping_->currentText());
    else
        mc::ui::printShown(window(), view_->grid(), grouping_->currentText());
}

void StatisticsPage::exportClick()
{
    if (!counted_) {
        QMessageBox::information(window(), window()->windowTitle(), QStringLiteral("请先统计内容"));
        return;
    }
    view_->exportAsk(exportName_, exportName_, mc::operatorName);
}

}  // namespace mc::queries
