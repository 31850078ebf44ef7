/*
 * Builds the exchange-gift entry form, fills it from the given gift and writes it back through
 * saveGift. A typed code is looked up when editing finishes, and the picker feeds its code through
 * the same lookup, so the read-only name comes from the goods table. Save-and-close accepts the
 * dialog. Save-and-add clears the form for another gift with the code editable again. saved_ stays
 * true once any save has succeeded, even if later ones are refused.
 */
#include "gift_dialog.h"

#include "dialog_layout.h"
#include "form_parts.h"
#include "globals.h"
#include "goods.h"
#include "goods_pickers.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Help context handed to EntryDialog for this form.
constexpr int goodsHelpContext = 4;

}  // namespace

Tfrmdhsplr::Tfrmdhsplr(QSqlDatabase db, const mc::sales::Gift& gift, QWidget* parent)
    : EntryDialog("frmdhsplr", QStringLiteral("积分兑换商品录入"), goodsHelpContext, parent),
      db_(std::move(db)),
      gift_(gift),
      code_(mc::ui::namedEdit(this, "spno")),
      pick_(mc::namedButton(this, QStringLiteral("..."), "btnPick")),
      name_(mc::ui::namedEdit(this, "spname")),
      points_(mc::ui::namedEdit(this, "dhjf")),
      quantity_(mc::ui::namedEdit(this, "dhsl"))
{
    name_->setReadOnly(true);
    // Both validators allow only integers from 0 up; an empty field is still possible, and toInt()
    // in save() reads it as 0.
    points_->setValidator(new QIntValidator(0, 99999999, points_));
    quantity_->setValidator(new QIntValidator(0, 99999999, quantity_));
    pick_->setMaximumWidth(30);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品代码"), mc::leftRow({code_, pick_}));
    form->addRow(QStringLiteral("商品名称"), name_);
    form->addRow(QStringLiteral("兑换积分"), points_);
    form->addRow(QStringLiteral("兑换数量"), quantity_);
    form->addRow(mc::ui::redNote(QStringLiteral("注:积分兑换时将在商品库存中扣除"), this));
    auto* saveClose = mc::namedButton(this, QStringLiteral("保存退出"), "btnSaveClose");
    auto* saveNext = mc::namedButton(this, QStringLiteral("保存增加"), "btnSaveNext");
    auto* close = mc::namedButton(this, QStringLiteral("不保存退出"), "btnClose");
    mc::layoutWithButtons(this, form, {saveClose, saveNext, close});
    mc::ui::enterMovesFocus(this);

    connect(code_, &QLineEdit::editingFinished, this, &Tfrmdhsplr::codeEntered);
    connect(pick_, &QPushButton::clicked, this, &Tfrmdhsplr::pickClick);
    connect(saveClose, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(saveNext, &QPushButton::clicked, this, [this] {
        if (save())
            startNew();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    code_->setText(gift_.spno);
    name_->setText(gift_.spname);
    points_->setText(QString::number(gift_.dhjf));
    quantity_->setText(QString::number(gift_.dhsl));
    // A stored gift (pid not 0) keeps its code: the code field and the picker are disabled, so
    // save() writes the same spno back.
    code_->setEnabled(gift_.pid == 0);
    pick_->setEnabled(gift_.pid == 0);
}

void Tfrmdhsplr::codeEntered()
{
    // The code is trimmed before lookup. An unknown code blanks the name and leaves focus where it
    // is; a known one moves focus on to the points field.
    const std::optional<mc::sales::Goods> g = mc::sales::findGoods(db_, code_->text().trimmed());
    name_->setText(g ? g->spname : QString());
    if (g)
        points_->setFocus();
}

void Tfrmdhsplr::pickClick()
{
    // The picker reports through the shared pickedNumber/pickedName globals, so they are cleared
    // first; if the number is still empty after exec(), nothing was picked.
    mc::pickedNumber.clear();
    mc::pickedName.clear();
    Tfrmspxz picker(db_, this);
    picker.exec();
    if (mc::pickedNumber.isEmpty())
        return;
    code_->setText(mc::pickedNumber);
    // Runs the same lookup a typed code gets, which fills the name.
    codeEntered();
}

bool Tfrmdhsplr::save()
{
    // The fields are copied into gift_ before saving, so gift_ holds the typed values even when
    // the save is refused.
    gift_.spno = code_->text();
    gift_.spname = name_->text();
    gift_.dhjf = points_->text().toInt();
    gift_.dhsl = quantity_->text().toInt();
    const auto done = mc::sales::saveGift(db_, gift_);
    // A refused save returns whatever showResult gives for it and leaves saved_ as it was.
    if (!done.ok)
        return showResult(done);
    saved_ = true;
    return true;
}

void Tfrmdhsplr::startNew()
{
    // A default Gift replaces the one just saved, so its pid and fields don't carry over into the
    // next entry. The form restarts at 0 points and quantity 1, with the code and picker enabled
    // even if the dialog opened on a stored gift.
    gift_ = mc::sales::Gift{};
    code_->clear();
    name_->clear();
    points_->setText(QStringLiteral("0"));
    quantity_->setText(QStringLiteral("1"));
    code_->setEnabled(true);
    pick_->setEnabled(true);
    code_->setFocus();
}
