/*
 * Moves a member to a new card number for a fee. bottomPanel builds the fields and keeps the
 * received amount equal to fee plus other amount minus discount through showTotal. saveClick
 * gathers them into a CardChangeInput for changeCard. In card mode 1 the number can only come from
 * the card-reading dialog through readNewCard, which afterOpening runs at once. The window closes
 * if nothing is read. An empty number, or one equal to the member's truecard column, goes to
 * changeCard without a password; any other number needs a password and, in card mode 2, a card
 * writer first.
 */
#include "frmchangecard.h"

#include "card_change.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "frmreadcard.h"
#include "globals.h"
#include "registration_fields.h"
#include "session.h"
#include "tavrik_card_reader.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace mc::members;
using mc::Money;

namespace {

constexpr int cardChangeHelpContext = 27;

}  // namespace

Tfrmchangecard::Tfrmchangecard(QSqlDatabase db, int pid, QWidget* parent)
    : MemberOperationDialog("frmchangecard", QStringLiteral("会员换卡"), cardChangeHelpContext, std::move(db), pid,
                            parent)
{
    auto* save = mc::namedButton(this, QStringLiteral("确定"), "saveButton");
    auto* exit = mc::namedButton(this, QStringLiteral("退出"), "exitButton");
    // build receives the panel before the buttons are connected; the exit button only rejects, so
    // nothing is saved on that path.
    build(bottomPanel(), {save, exit});
    connect(save, &QPushButton::clicked, this, &Tfrmchangecard::saveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* Tfrmchangecard::bottomPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    hcardno_ = mc::ui::namedEdit(panel, "hcardno");
    hcardno_->setMaxLength(20);
    pick_ = mc::namedButton(panel, QStringLiteral("..."), "pickButton");
    otje_ = mc::ui::moneyEdit(panel, "otje");
    hkje_ = mc::ui::moneyEdit(panel, "hkje");
    yhje_ = mc::ui::moneyEdit(panel, "yhje");
    ssje_ = mc::ui::namedEdit(panel, "ssje");
    ssje_->setReadOnly(true);
    account_ = new QComboBox(panel);
    account_->setObjectName(QStringLiteral("jkzh"));
    try {
        // If paymentAccounts throws DbError, the warning is shown and the window still opens with
        // an empty account list.
        account_->addItems(paymentAccounts(db_));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    account_->setCurrentText(QStringLiteral("现金"));
    mc::ui::setMoney(otje_, Money());
    mc::ui::setMoney(yhje_, Money());
    // The fee starts from the member's hkje value, while the other amount and the discount start
    // at zero, so the first total equals the fee.
    mc::ui::setMoney(hkje_, Money::fromDouble(member_.value("hkje").toDouble()));
    // With a card-number device the number comes from the device only.
    hcardno_->setReadOnly(mc::cardMode == 1);
    // The pick button only matters when the field is read-only, letting the operator read a card
    // again after the first attempt.
    pick_->setVisible(mc::cardMode == 1);

    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(hcardno_);
    cardRow->addWidget(pick_);
    grid->addWidget(new QLabel(QStringLiteral("更换卡号"), panel), 0, 0, Qt::AlignRight);
    grid->addLayout(cardRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("其他金额"), panel), 0, 2, Qt::AlignRight);
    grid->addWidget(otje_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("换卡费用"), panel), 1, 0, Qt::AlignRight);
    grid->addWidget(hkje_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("优惠金额"), panel), 1, 2, Qt::AlignRight);
    grid->addWidget(yhje_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("缴款帐户"), panel), 2, 0, Qt::AlignRight);
    grid->addWidget(account_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("实收金额"), panel), 2, 2, Qt::AlignRight);
    grid->addWidget(ssje_, 2, 3);
    for (QLineEdit* e : {otje_, hkje_, yhje_})
        connect(e, &QLineEdit::textChanged, this, &Tfrmchangecard::showTotal);
    connect(pick_, &QPushButton::clicked, this, &Tfrmchangecard::readNewCard);
    // This first call fills the received field before any amount is edited.
    showTotal();
    return panel;
}

void Tfrmchangecard::afterOpening()
{
    if (mc::cardMode != 1) {
        hcardno_->setFocus();
        return;
    }
    // Failing the first read closes the whole window, since in this mode the number cannot be
    // typed.
    if (!readNewCard())
        reject();
}

bool Tfrmchangecard::readNewCard()
{
    // pickedNumber is shared state filled by the read dialog; clearing it first means a number
    // left from an earlier read is never taken as the new one, and still-empty after exec counts
    // as cancel.
    mc::pickedNumber.clear();
    Tfrmreadcard dialog(mc::devices::libraryReader(), this);
    dialog.exec();
    if (mc::pickedNumber.isEmpty())
        return false;
    hcardno_->setText(mc::pickedNumber.trimmed());
    return true;
}

void Tfrmchangecard::showTotal()
{
    // Empty or unparsable fields count as zero, e.g. fee 20, other 5, discount 3 gives 22;
    // discount 30 would give -5.
    const auto amount = [](const QLineEdit* e) { return mc::ui::moneyOf(e).value_or(Money()); };
    mc::ui::setMoney(ssje_, amount(hkje_) + amount(otje_) - amount(yhje_));
}

void Tfrmchangecard::saveClick()
{
    CardChangeInput in;
    in.pid = pid_;
    in.hcardno = hcardno_->text();
    in.hkje = mc::ui::moneyOf(hkje_).value_or(Money());
    in.otje = mc::ui::moneyOf(otje_).value_or(Money());
    in.yhje = mc::ui::moneyOf(yhje_).value_or(Money());
    in.jkzh = account_->currentText();
    // The checks that need no database come before the password is asked.
    if (in.hcardno.trimmed().isEmpty() || in.hcardno.trimmed() == column("truecard")) {
        const auto refused = changeCard(db_, mc::Session::current(), in, mc::cardMode);
        // The window stays open on this path whatever changeCard returns, because finish's result
        // is not used to accept.
        finish(refused.ok, refused.message, refused.field);
        return;
    }
    const std::optional<QString> password = askPassword();
    if (!password)
        return;
    in.password = *password;
    CardWrite write;
    // In card mode 2 the save stops if cardWriterForSave gives no writer; in other modes write
    // stays default-constructed.
    if (mc::cardMode == 2 && !(write = cardWriterForSave()))
        return;
    const auto done = changeCard(db_, mc::Session::current(), in, mc::cardMode, write);
    // Only a successful change closes the window; on failure finish has already shown the message
    // and its field.
    if (finish(done.ok, done.message, done.field))
        accept();
}
