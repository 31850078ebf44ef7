/*
 * Edits the upgrade rules in one window: a grid of every rule, a form under it and a row of
 * buttons. Add clears the form and Edit records the selected row's pid; both switch to editing,
 * which locks the grid and enables the form. Save and Delete go through saveUpgradeRule and
 * deleteUpgradeRule, then reload the grid. The fields show only class names, so the pickers also
 * set the numbers kept in cardno_ and sjhcardno_. Outside editing, the form mirrors the selected
 * row.
 */
#include "frmautosj.h"

#include "database.h"
#include "globals.h"
#include "pickers.h"
#include "query_kit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using mc::ui::QueryColumn;

namespace {

constexpr int helpContext = 81;

// The names match the aliases of upgradeRuleList, since showCurrent and the tests read values by
// them.
const mc::ui::QueryColumns columns = {
    {"pid", QString(), QueryColumn::Kind::Text, false, true},
    {"cardno", QStringLiteral("升级前卡类别号")},
    {"cardname", QStringLiteral("升级前卡类名称")},
    {"classname", QStringLiteral("升级前大类类型")},
    {"sjhcardno", QStringLiteral("升级后卡类编号")},
    {"sjhcardname", QStringLiteral("升级后卡类名称")},
    {"sjhclassname", QStringLiteral("升级后卡大类")},
    {"sjjf", QStringLiteral("升级积分"), QueryColumn::Kind::Count},
    {"clearjf", QStringLiteral("升级后清空积分"), QueryColumn::Kind::Bool},
};

QLineEdit* field(QWidget* parent, const char* name, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    return edit;
}

QToolButton* dots(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

Tfrmautosj::Tfrmautosj(QSqlDatabase db, QWidget* parent)
    : EntryDialog("frmautosj", QStringLiteral("会员自动升级设置"), helpContext, parent), db_(std::move(db))
{
    view_ = new mc::ui::QueryView("ruleGrid", columns, this);
    // The field names are the columns a refusal puts the focus on.
    cardname_ = field(this, "cardno", true);
    sjhcardname_ = field(this, "sjhcardno", true);
    sjjf_ = field(this, "sjjf", false);
    // Only digits from 0 up are accepted, but an empty field still reaches the save and reads as 0
    // there.
    sjjf_->setValidator(new QIntValidator(0, 999999999, sjjf_));
    clearjf_ = new QCheckBox(QStringLiteral("升级后清空积分（不清空时为扣减所需的升级积分)"), this);
    clearjf_->setObjectName(QStringLiteral("clearjf"));
    pickFrom_ = dots(this, "pickcardno");
    pickTo_ = dots(this, "picksjhcardno");

    auto withDots = [this](QLineEdit* edit, QToolButton* b) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edit);
        h->addWidget(b);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("卡类别"), withDots(cardname_, pickFrom_));
    form->addRow(QStringLiteral("升级积分"), sjjf_);
    form->addRow(QString(), clearjf_);
    form->addRow(QStringLiteral("升级为"), withDots(sjhcardname_, pickTo_));

    add_ = button(this, "add", QStringLiteral("新增"));
    edit_ = button(this, "edit", QStringLiteral("修改"));
    save_ = button(this, "save", QStringLiteral("保存"));
    cancel_ = button(this, "cancel", QStringLiteral("取消"));
    delete_ = button(this, "delete", QStringLiteral("删除"));
    auto* close = button(this, "close", QStringLiteral("关闭"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, save_, cancel_, delete_, close})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(900, 520);

    // While editing, the form holds unsaved input that a selection change must not overwrite.
    connect(view_->grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!editing_)
            showCurrent();
    });
    connect(pickFrom_, &QToolButton::clicked, this, [this] { pickClass(false); });
    connect(pickTo_, &QToolButton::clicked, this, [this] { pickClass(true); });
    // The remembered numbers are cleared along with the fields, because the save reads cardno_ and
    // sjhcardno_, not the shown names.
    connect(add_, &QPushButton::clicked, this, [this] {
        editingPid_.reset();
        cardno_.clear();
        sjhcardno_.clear();
        cardname_->clear();
        sjhcardname_->clear();
        sjjf_->clear();
        clearjf_->setChecked(false);
        setEditing(true);
    });
    // Edit keeps the form as shown for the selected row and records only its pid, so the save
    // updates that row.
    connect(edit_, &QPushButton::clicked, this, [this] {
        const QVariant pid = view_->selected(QStringLiteral("pid"));
        if (!pid.isValid())
            return;
        editingPid_ = pid.toLongLong();
        setEditing(true);
    });
    connect(save_, &QPushButton::clicked, this, &Tfrmautosj::saveClick);
    // Cancel drops the changes by reading the selected row again.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        setEditing(false);
        showCurrent();
    });
    connect(delete_, &QPushButton::clicked, this, &Tfrmautosj::deleteClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    reload();
}

void Tfrmautosj::reload(std::optional<qint64> select)
{
    try {
        view_->load(mc::members::upgradeRuleList(db_));
    } catch (const mc::db::DbError& e) {
        mc::ui::showResult(this, false, e.message(), {});
    }
    // After a save the saved rule is selected; otherwise the first row is selected, if there is
    // one.
    if (select)
        view_->select(QStringLiteral("pid"), *select);
    else if (view_->rowCount() > 0)
        view_->grid()->selectRow(0);
    setEditing(false);
    showCurrent();
}

void Tfrmautosj::showCurrent()
{
    // With no selected row every value is invalid, so the form clears: empty names, blank points
    // rather than 0, and an unchecked box.
    cardno_ = view_->selected(QStringLiteral("cardno")).toString();
    sjhcardno_ = view_->selected(QStringLiteral("sjhcardno")).toString();
    cardname_->setText(view_->selected(QStringLiteral("cardname")).toString());
    sjhcardname_->setText(view_->selected(QStringLiteral("sjhcardname")).toString());
    const QVariant points = view_->selected(QStringLiteral("sjjf"));
    sjjf_->setText(points.isValid() ? QString::number(points.toLongLong()) : QString());
    clearjf_->setChecked(view_->selected(QStringLiteral("clearjf")).toBool());
    // Re-applies the current state so Edit and Delete follow whether a row is selected now.
    setEditing(editing_);
}

void Tfrmautosj::setEditing(bool on)
{
    editing_ = on;
    const bool current = view_->selected(QStringLiteral("pid")).isValid();
    for (QWidget* w : {static_cast<QWidget*>(sjjf_), static_cast<QWidget*>(clearjf_), static_cast<QWidget*>(pickFrom_),
                       static_cast<QWidget*>(pickTo_), static_cast<QWidget*>(save_), static_cast<QWidget*>(cancel_)})
        w->setEnabled(on);
    add_->setEnabled(!on);
    edit_->setEnabled(!on && current);
    delete_->setEnabled(!on && current);
    // The grid is locked while editing so the selection cannot move off the rule being edited.
    view_->setEnabled(!on);
}

void Tfrmautosj::pickClass(bool target)
{
    // Cleared first, so an empty number after exec means nothing was picked and the form stays as
    // it was.
    mc::pickedNumber.clear();
    mc::pickedName.clear();
    Tfrmcardclassxz picker(db_, {false, true, true}, this);
    picker.exec();
    if (mc::pickedNumber.isEmpty())
        return;
    (target ? sjhcardno_ : cardno_) = mc::pickedNumber;
    (target ? sjhcardname_ : cardname_)->setText(mc::pickedName);
}

void Tfrmautosj::saveClick()
{
    // The text goes through toInt, so an empty or unparsable field gives 0, which the rule check
    // refuses with the points message.
    const mc::members::UpgradeRuleInput in{cardno_, sjhcardno_, sjjf_->text().trimmed().toInt(), clearjf_->isChecked()};
    const auto r = mc::members::saveUpgradeRule(db_, in, editingPid_);
    if (!r.ok) {
        showResult(r);
        return;
    }
    // Cleared before reload so that the selection change reload causes refreshes the form instead
    // of being ignored.
    editing_ = false;
    reload(r.value);
}

void Tfrmautosj::deleteClick()
{
    const QVariant pid = view_->selected(QStringLiteral("pid"));
    if (!pid.isValid()) {
        mc::ui::showResult(this, false, QStringLiteral("请选择记录"), {});
        return;
    }
    // The grid is reloaded after a failed delete too, so a rule that is already gone drops out of
    // it.
    confirmThen(QStringLiteral("确认删除当前记录吗?"), [&] {
        const auto r = mc::members::deleteUpgradeRule(db_, pid.toLongLong());
        if (!r.ok)
            showResult(r);
        reload();
    });
}
