/*
 * Builds the 会员积分查询 window. A bar holds the member number, the name with its 汉字/拼音码 choice, the
 * date range, the combined condition and the branch, and a QueryView of pointsLogColumns sits
 * below it. filter() reads every control, plus the KindConditions kept from Tfrmjfzhcx, into a
 * PointsFilter. queryClick pads the member number, runs pointsLog with that filter, loads the rows
 * and shows database errors in a message box. The condition box is read-only and changes only
 * through setConditions, and Backspace there clears the whole condition through the
 * BackspaceClears event filter.
 */
#include "frmjfcx.h"

#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "pickers.h"
#include "query_pages.h"
#include "settings_cache.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <functional>

using namespace mc::reports;

namespace {

constexpr int pointsQueryHelpContext = 32;

// Backspace in a box that shows a condition takes the whole condition away.
class BackspaceClears : public QObject {
public:
    // Holds the clear callback. The filter is made a child of the box it watches, so it is deleted
    // along with that box.
    BackspaceClears(QObject* parent, std::function<void()> clear) : QObject(parent), clear_(std::move(clear)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
            clear_();
            // Returning true swallows the key, so the box itself never sees it.
            return true;
        }
        // Every other event goes on unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> clear_;
};

}  // namespace

Tfrmjfcx::Tfrmjfcx(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmjfcx", QStringLiteral("会员积分查询"), pointsQueryHelpContext, parent), db_(std::move(db)),
      memberno_(mc::ui::namedEdit(this, "memberno")), name_(mc::ui::namedEdit(this, "membername")),
      byName_(new QRadioButton(QStringLiteral("按汉字"), this)),
      byPinyin_(new QRadioButton(QStringLiteral("按拼音码"), this)), from_(new QDateEdit(this)), to_(new QDateEdit(this)),
      conditionsText_(mc::ui::namedEdit(this, "conditions")), branch_(new QComboBox(this)),
      rows_(new mc::ui::QueryView("pointsGrid", pointsLogColumns(), this))
{
    setOpensMaximised(true);
    for (QDateEdit* d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    from_->setObjectName(QStringLiteral("from"));
    to_->setObjectName(QStringLiteral("to"));
    const auto [first, last] = monthAround(QDate::currentDate());
    // The range starts as monthAround gives it for today's date.
    setDates(first, last);
    byName_->setChecked(true);
    byPinyin_->setObjectName(QStringLiteral("byPinyin"));
    branch_->setObjectName(QStringLiteral("fdh"));
    // The empty first item means no branch condition: an empty fdh lists rows of every branch, as
    // the points tests show.
    branch_->addItem(QString());
    // Branch names come from gsfd in pid order.
    branch_->addItems(mc::db::firstColumn(db_, QStringLiteral("select fdname from gsfd order by pid")));
    // The condition is a value from the dialog: typing adds nothing, Backspace takes all of it away.
    conditionsText_->setReadOnly(true);
    // setConditions({}) clears both the stored conditions and the shown text.
    conditionsText_->installEventFilter(new BackspaceClears(conditionsText_, [this] { setConditions({}); }));

    auto* pickMember = mc::namedButton(this, QStringLiteral("..."), "btnPickMember");
    auto* pickConditions = mc::namedButton(this, QStringLiteral("..."), "btnConditions");
    for (QPushButton* b : {pickMember, pickConditions})
        b->setFixedWidth(32);
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    auto* bar = new QGridLayout;
    bar->addWidget(new QLabel(QStringLiteral("会员编号"), this), 0, 0);
    bar->addWidget(memberno_, 0, 1);
    bar->addWidget(pickMember, 0, 2);
    bar->addWidget(new QLabel(QStringLiteral("会员姓名"), this), 0, 3);
    bar->addWidget(name_, 0, 4);
    bar->addLayout(mc::leftRow({byName_, byPinyin_}), 0, 5);
    bar->addWidget(new QLabel(QStringLiteral("查询日期"), this), 1, 0);
    bar->addLayout(mc::leftRow({from_, new QLabel(QStringLiteral("至"), this), to_}), 1, 1, 1, 2);
    bar->addWidget(new QLabel(QStringLiteral("综合查询条件"), this), 1, 3);
    bar->addWidget(conditionsText_, 1, 4);
    bar->addWidget(pickConditions, 1, 5, Qt::AlignLeft);
    bar->addWidget(new QLabel(QStringLiteral("分店"), this), 2, 0);
    bar->addWidget(branch_, 2, 1, 1, 2);
    // The list's buttons rerun queryClick to refresh, and listButtons is given the memberjf table
    // name and the 会员积分 title.
    bar->addLayout(mc::ui::listButtons(this, rows_, QStringLiteral("memberjf"), QStringLiteral("会员积分"), [this] { queryClick(); }),
                   2, 4, 1, 2);
    auto* body = new QVBoxLayout;
    body->addLayout(bar);
    body->addWidget(rows_, 1);
    mc::layoutWithButtons(this, body, {close}, 1);

    connect(close, &QPushButton::clicked, this, &Tfrmjfcx::closeWindow);
    connect(pickMember, &QPushButton::clicked, this, [this] {
        Tfrmhyxz picker(db_, this);
        picker.exec();
        // Only a picked member changes the box; closing the picker leaves it as it was.
        if (picker.picked())
            memberno_->setText(picker.picked()->memberno);
    });
    connect(pickConditions, &QPushButton::clicked, this, [this] {
        // Closing the dialog without a result leaves the current conditions.
        if (const auto c = Tfrmjfzhcx::ask(db_, this))
            setConditions(*c);
    });
}

// Reads each control as it stands. The member number is trimmed but not padded here: queryClick
// pads it first, and pointsLog is given the width as well. The branch is the combo's text, which
// is empty for the first item.
PointsFilter Tfrmjfcx::filter() const
{
    PointsFilter f{from_->date(), to_->date()};
    f.memberno = memberno_->text().trimmed();
    f.name = name_->text().trimmed();
    f.pinyin = byPinyin_->isChecked();
    f.fdh = branch_->currentText();
    f.kinds = conditions_.kinds;
    f.members = conditions_.members;
    return f;
}

void Tfrmjfcx::setDates(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

void Tfrmjfcx::setMemberNo(const QString& memberno)
{
    memberno_->setText(memberno);
}

void Tfrmjfcx::setName(const QString& name, bool pinyin)
{
    name_->setText(name);
    (pinyin ? byPinyin_ : byName_)->setChecked(true);
}

void Tfrmjfcx::setConditions(const KindConditions& conditions)
{
    conditions_ = conditions;
    conditionsText_->setText(conditions.text());
    // The tooltip repeats the text for conditions too long to fit in the box.
    conditionsText_->setToolTip(conditions.text());
}

void Tfrmjfcx::queryClick()
{
    // Pads only a non-empty number and writes it back, so the box shows what was searched: with a
    // width of 8, 1 becomes 00000001.
    if (!memberno_->text().trimmed().isEmpty())
        memberno_->setText(mc::members::searchedMemberNo(memberno_->text(), mc::settings.memberws));
    try {
        auto rows = pointsLog(db_, mc::settings.memberws, filter());
        // Rows are loaded only when showResult accepts the result; otherwise the list keeps its
        // previous rows.
        if (showResult(rows)) {
            rows_->load(std::move(rows.value.rows));
            rows_->grid()->resizeColumnToContents(0);  // the whole time, not "2026-12-13 …"
        }
    } catch (const mc::db::DbError& e) {
        // Database errors thrown during the query are shown as a warning under the window's title.
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}
