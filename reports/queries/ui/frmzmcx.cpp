/*
 * Builds the dialog that gathers the member account query's extra conditions: member, name and
 * name mode, card class, card kind, ticked journal kinds, combined member conditions and whether
 * voided rows show. The constructor ends with clearClick, so the dialog opens on the same defaults
 * that 清空 restores. ask runs it modally and returns conditions(), which only queryClick fills, so
 * closing it any other way gives nothing. The combined button fills combined_ from the combined
 * member query dialog, and Backspace in its box empties it.
 */
#include "frmzmcx.h"

#include "dialog_layout.h"
#include "frmmemberzhcx.h"
#include "query_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int conditionsHelpContext = 62;

}  // namespace

Tfrmzmcx::Tfrmzmcx(QSqlDatabase db, int memberws, QWidget* parent)
    : EntryDialog("frmzmcx", QStringLiteral("会员帐目查询条件"), conditionsHelpContext, parent), db_(std::move(db)),
      memberws_(memberws)
{
    memberno_ = new QLineEdit(this);
    memberno_->setObjectName(QStringLiteral("memberno"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("membername"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(name_);
    byPinyin_ = mc::queries::nameModeRow(this, nameRow);
    cardClass_ = mc::queries::cardClassBox(this, "cardno", db_);
    kind_ = mc::queries::cardKindBox(this, "classname");
    combinedText_ = mc::queries::conditionBox(this, "combined", [this] { combined_.clear(); });
    auto* combinedButton = mc::namedButton(this, QStringLiteral("…"), "btnCombined");
    combinedButton->setFixedWidth(28);
    auto* combinedRow = new QHBoxLayout;
    combinedRow->addWidget(combinedText_);
    combinedRow->addWidget(combinedButton);

    auto* kinds = new QGroupBox(QStringLiteral("类别"), this);
    auto* kindGrid = new QGridLayout(kinds);
    for (const mc::queries::KindBox& box : mc::queries::kindBoxes()) {
        auto* tick = new QCheckBox(box.caption, kinds);
        tick->setObjectName(QStringLiteral("kind_") + box.caption);
        // Each box goes to the next of four columns: the fifth box, index 4, lands in row 1,
        // column 0.
        kindGrid->addWidget(tick, int(boxes_.size()) / 4, int(boxes_.size()) % 4);
        boxes_ << tick;
    }
    showVoided_ = new QCheckBox(QStringLiteral("显示作废单据"), this);
    showVoided_->setObjectName(QStringLiteral("showVoided"));

    auto* form = new QGridLayout;
    int row = 0;
    // Puts a caption in column 0 and its inputs in column 1 of the current row, then moves row on;
    // the kinds group and the voided tick take their rows through row++ directly.
    const auto add = [&](const char* caption, QLayout* inputs) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        form->addLayout(inputs, row++, 1);
    };
    add("会员编号", mc::queries::memberNumberRow(this, db_, memberno_));
    add("会员姓名", nameRow);
    add("卡 类 型", mc::leftRow({cardClass_}));
    add("卡 大 类", mc::leftRow({kind_}));
    form->addWidget(kinds, row++, 0, 1, 2);
    add("综合条件", combinedRow);
    form->addWidget(showVoided_, row++, 1);

    auto* query = mc::namedButton(this, QStringLiteral("查询"), "btnQuery");
    auto* clear = mc::namedButton(this, QStringLiteral("清空"), "btnClear");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, form, {query, clear, close});
    connect(query, &QPushButton::clicked, this, &Tfrmzmcx::queryClick);
    connect(clear, &QPushButton::clicked, this, &Tfrmzmcx::clearClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(combinedButton, &QPushButton::clicked, this, &Tfrmzmcx::combinedClick);
    clearClick();
}

std::optional<mc::queries::AccountConditions> Tfrmzmcx::ask(QSqlDatabase db, int memberws, QWidget* parent)
{
    Tfrmzmcx dialog(std::move(db), memberws, parent);
    // The exec result is not looked at, because conditions() already tells 查询 apart from closing.
    dialog.exec();
    return dialog.conditions();
}

void Tfrmzmcx::combinedClick()
{
    const std::optional<mc::members::MemberConditions> picked = Tfrmmemberzhcx::ask(db_, this);
    // A cancelled or empty pick leaves the earlier combined conditions and their text as they
    // were.
    if (!picked || picked->isEmpty())
        return;
    combined_ = *picked;
    combinedText_->setText(mc::queries::conditionText(combined_));
}

void Tfrmzmcx::clearClick()
{
    memberno_->clear();
    name_->clear();
    byPinyin_->setChecked(false);
    // The choice goes back to 按汉字 by ticking that button, found through the byName object name
    // that nameModeRow gives it.
    findChild<QRadioButton*>(QStringLiteral("byName"))->setChecked(true);
    cardClass_->setCurrentIndex(0);
    kind_->setCurrentIndex(0);
    // Every journal kind starts ticked.
    for (QCheckBox* tick : boxes_)
        tick->setChecked(true);
    combined_.clear();
    combinedText_->clear();
    showVoided_->setChecked(false);
}

void Tfrmzmcx::queryClick()
{
    mc::queries::AccountConditions c;
    if (!memberno_->text().trimmed().isEmpty())
        memberno_->setText(mc::members::searchedMemberNo(memberno_->text(), memberws_));
    c.memberno = memberno_->text().trimmed();
    c.name = name_->text().trimmed();
    c.pinyin = byPinyin_->isChecked();
    // The class is taken as the code in the item data, so the empty first item gives an empty
    // code; the kind is taken as its shown text.
    c.cardno = cardClass_->currentData().toString();
    c.kind = kind_->currentText();
    for (QCheckBox* tick : boxes_)
        if (tick->isChecked())
            c.boxes << tick->text();
    c.combined = combined_;
    c.showVoided = showVoided_->isChecked();
    conditions_ = c;
    accept();
}
