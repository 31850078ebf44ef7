/*
 * Cancels one member's card. The bottom panel shows what remains on the card and the deposit,
 * proposes a refund from the ticked boxes, and lets the operator change the amount and pick a
 * refund account. The base dialog loads the member row; this class also loads an OperatedMember,
 * which both the refund proposal and the password check use. 注销 asks for confirmation and the
 * member's password, then hands a CancellationInput to cancelMember.
 */
#include "frmmemberzx.h"

#include "cancellation.h"
#include "card_classes.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "registration_fields.h"
#include "session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace mc::members;
using mc::Money;

namespace {

constexpr int cancellationHelpContext = 25;
constexpr int passwordTries = 3;

}  // namespace

Tfrmmemberzx::Tfrmmemberzx(QSqlDatabase db, int pid, QWidget* parent)
    : MemberOperationDialog("frmmemberzx", QStringLiteral("会员注销"), cancellationHelpContext, std::move(db), pid,
                            parent)
{
    try {
        // If this load fails, operated_ stays empty: no refund is proposed and the password loop
        // in saveClick does not run.
        operated_ = loadMember(db_, pid_);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    // For stored-value cards, the deposit multiplier is added beside the date row, with two
    // decimals.
    if (column("classname") == storedValueKind)
        addBasicField(QStringLiteral("存款比例"), QString::number(member_.value("czqs").toDouble(), 'f', 2));
    auto* save = mc::namedButton(this, QStringLiteral("注销"), "saveButton");
    auto* exit = mc::namedButton(this, QStringLiteral("退出"), "exitButton");
    build(bottomPanel(), {save, exit});
    connect(save, &QPushButton::clicked, this, &Tfrmmemberzx::saveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* Tfrmmemberzx::bottomPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    // Count cards show the remaining uses; other cards show the remaining money.
    const bool count = column("classname") == countKind;
    auto* left = mc::ui::namedEdit(panel, count ? "curcs" : "curmoney");
    left->setReadOnly(true);
    left->setText(count ? column("curcs") : Money::fromDouble(member_.value("curmoney").toDouble()).text());
    auto* khyj = mc::ui::namedEdit(panel, "khyj");
    khyj->setReadOnly(true);
    mc::ui::setMoney(khyj, Money::fromDouble(member_.value("khyj").toDouble()));
    deposit_ = new QCheckBox(QStringLiteral("退押金"), panel);
    deposit_->setObjectName(QStringLiteral("refundDeposit"));
    balance_ = new QCheckBox(QStringLiteral("退余额(储值卡有效，按存款比例计算退款金额)"), panel);
    balance_->setObjectName(QStringLiteral("refundBalance"));
    // A balance refund applies only to stored-value cards, so this box shows only for them.
    balance_->setVisible(column("classname") == storedValueKind);
    refund_ = mc::ui::moneyEdit(panel, "amount");
    way_ = new QComboBox(panel);
    way_->setObjectName(QStringLiteral("tkfs"));
    try {
        way_->addItems(paymentAccounts(db_));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    // Selects 现金 when that account is listed.
    way_->setCurrentText(QStringLiteral("现金"));

    grid->addWidget(new QLabel(count ? QStringLiteral("剩余次数") : QStringLiteral("剩余钱数"), panel), 0, 0,
                    Qt::AlignRight);
    grid->addWidget(left, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("押金"), panel), 0, 2, Qt::AlignRight);
    grid->addWidget(khyj, 0, 3);
    grid->addWidget(deposit_, 1, 0, 1, 2);
    grid->addWidget(balance_, 1, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("实际退款金额"), panel), 2, 0, Qt::AlignRight);
    grid->addWidget(refund_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("退款方式"), panel), 2, 2, Qt::AlignRight);
    grid->addWidget(way_, 2, 3);
    // clicked fires only on the operator's clicks. The call below fills the initial proposal, with
    // both boxes unticked.
    connect(deposit_, &QCheckBox::clicked, this, &Tfrmmemberzx::showProposal);
    connect(balance_, &QCheckBox::clicked, this, &Tfrmmemberzx::showProposal);
    showProposal();
    return panel;
}

void Tfrmmemberzx::showProposal()
{
    // The refund edit stays editable, so the proposal is only a starting value; saveClick sends
    // the edit's text as typed.
    if (operated_)
        mc::ui::setMoney(refund_, proposedRefund(*operated_, deposit_->isChecked(), balance_->isChecked()));
}

void Tfrmmemberzx::saveClick()
{
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("确认将注销该卡吗?"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    CancellationInput in;
    in.pid = pid_;
    // The member's password, at most three tries; giving up ends without a word.
    for (int tries = 0; operated_ && tries < passwordTries; ++tries) {
        // When the member has no password, askPassword returns an empty string without asking. It
        // returns nothing when the prompt is cancelled, which ends the save.
        const std::optional<QString> typed = askPassword();
        if (!typed)
            return;
        in.password = *typed;
        if (passwordMatches(*operated_, in.password))
            break;
        // Tries run from 0 to 2; a mismatch on the last try returns before anything is saved.
        if (tries == passwordTries - 1)
            return;
    }
    in.refundDeposit = deposit_->isChecked();
    in.refundBalance = balance_->isChecked();
    in.amount = refund_->text();
    in.tkfs = way_->currentText();
    // On failure, finish reports the problem and the dialog stays open.
    const auto done = cancelMember(db_, mc::Session::current(), in);
    if (finish(done.ok, done.message, done.field))
        accept();
}
