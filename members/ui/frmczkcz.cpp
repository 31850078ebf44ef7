/*
 * Handles stored-value top-up and withdrawal in one dialog. The Mode chosen at construction sets
 * the object name, title, button text and which fields show. openingRefusal turns away members
 * whose classname is not the stored-value kind, and otherCardMessage words the refusal for another
 * member's card. paidLeft recomputes the credited amount from the paid amount and the member's
 * czqs multiplier, both when the paid field is left and before a top-up is confirmed. saveClick
 * confirms, then asks for the password, then hands off to topUp or withdraw. Each of those builds
 * the service input, prints a ticket on success and closes.
 */
#include "frmczkcz.h"

#include "card_classes.h"
#include "data_source.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "globals.h"
#include "registration_fields.h"
#include "session.h"
#include "stored_value.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace mc::members;
using mc::Money;

namespace {

constexpr int storedValueHelpContext = 26;

}  // namespace

Tfrmczkcz::Tfrmczkcz(QSqlDatabase db, int pid, Mode mode, QWidget* parent)
    : MemberOperationDialog(mode == Mode::TopUp ? "frmczkcz" : "frmczkqk",
                            mode == Mode::TopUp ? QStringLiteral("储值卡储值") : QStringLiteral("会员取款"),
                            storedValueHelpContext, std::move(db), pid, parent),
      mode_(mode)
{
    // The multiplier is shown with two decimals, e.g. 1.5 as "1.50".
    addBasicField(QStringLiteral("存款比例"), QString::number(member_.value("czqs").toDouble(), 'f', 2));
    auto* save = mc::namedButton(this, mode == Mode::TopUp ? QStringLiteral("存款") : QStringLiteral("取款"),
                                 "saveButton");
    auto* exit = mc::namedButton(this, QStringLiteral("退出"), "exitButton");
    build(bottomPanel(), {save, exit});
    connect(save, &QPushButton::clicked, this, &Tfrmczkcz::saveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* Tfrmczkcz::bottomPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    const bool topUp = mode_ == Mode::TopUp;
    curmoney_ = mc::ui::namedEdit(panel, "curmoney");
    curmoney_->setReadOnly(true);
    mc::ui::setMoney(curmoney_, Money::fromDouble(member_.value("curmoney").toDouble()));
    paid_ = mc::ui::moneyEdit(panel, "paid");
    account_ = new QComboBox(panel);
    account_->setObjectName(QStringLiteral("jkfs"));
    try {
        // A DbError here only warns; the window opens with no accounts to choose.
        account_->addItems(paymentAccounts(db_));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    account_->setCurrentText(cashAccount);
    credited_ = mc::ui::moneyEdit(panel, "credited");
    // Only a class that allows it lets the operator change the amount credited.
    const bool changeable = member_.value("yxxgscje").toBool();
    credited_->setEnabled(changeable);
    if (!changeable)
        credited_->setStyleSheet(QStringLiteral("background-color: #FDFCE1"));
    cardBalance_ = mc::ui::namedEdit(panel, "cardBalance");
    cardBalance_->setReadOnly(true);

    grid->addWidget(new QLabel(QStringLiteral("剩余金额"), panel), 0, 0, Qt::AlignRight);
    grid->addWidget(curmoney_, 0, 1);
    grid->addWidget(new QLabel(topUp ? QStringLiteral("缴款金额") : QStringLiteral("取款金额"), panel), 0, 2,
                    Qt::AlignRight);
    grid->addWidget(paid_, 0, 3);
    // Withdrawal shows only the remaining balance and the amount; the card balance appears only
    // for a top-up in card mode 2, the mode where cardWasRead fills it.
    if (topUp) {
        grid->addWidget(new QLabel(QStringLiteral("缴款帐户"), panel), 1, 0, Qt::AlignRight);
        grid->addWidget(account_, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("卡内实际充值"), panel), 1, 2, Qt::AlignRight);
        grid->addWidget(credited_, 1, 3);
        if (mc::cardMode == 2) {
            grid->addWidget(new QLabel(QStringLiteral("卡内余额"), panel), 2, 0, Qt::AlignRight);
            grid->addWidget(cardBalance_, 2, 1);
        } else {
            cardBalance_->hide();
        }
    } else {
        account_->hide();
        credited_->hide();
        cardBalance_->hide();
    }
    // editingFinished fires on Enter or focus loss, so credited updates as soon as the operator
    // leaves the paid field.
    connect(paid_, &QLineEdit::editingFinished, this, &Tfrmczkcz::paidLeft);
    return panel;
}

QString Tfrmczkcz::openingRefusal() const
{
    if (column("classname") == storedValueKind)
        return {};
    // An empty string is returned for a stored-value member; otherwise the text names the action
    // of the current mode.
    return mode_ == Mode::TopUp ? QStringLiteral("该卡不是储值卡，无法储值") : QStringLiteral("该卡不是储值卡，无法取款");
}

QString Tfrmczkcz::otherCardMessage() const
{
    return mode_ == Mode::TopUp ? QStringLiteral("该卡不是现在要充值的会员的卡号")
                                : QStringLiteral("该卡不是现在要取款的会员的卡号");
}

void Tfrmczkcz::cardWasRead()
{
    // Shows the value carried by the card just read, so the operator can compare it with the
    // stored balance.
    cardBalance_->setText(card_->value);
}

void Tfrmczkcz::paidLeft()
{
    // A blank paid field becomes "0", so leaving it empty credits zero instead of reporting an
    // input error.
    if (paid_->text().trimmed().isEmpty())
        paid_->setText(QStringLiteral("0"));
    const std::optional<Money> paid = mc::ui::moneyOf(paid_);
    if (!paid) {
        // Credited is cleared so no amount from earlier input stays beside an invalid paid value.
        credited_->clear();
        QMessageBox::information(this, windowTitle(), QStringLiteral("缴款金额录入错误"));
        return;
    }
    mc::ui::setMoney(credited_, creditedFor(*paid, member_.value("czqs").toDouble()));
}

void Tfrmczkcz::saveClick()
{
    if (mode_ == Mode::TopUp) {
        // Rerun here so the question shows a credited amount matching the current paid text even
        // if the field never lost focus.
        paidLeft();
        const QString question = QStringLiteral("确认给该卡充值吗?实缴金额") + paid_->text() + u'\n' +
                                 QStringLiteral("存入卡内金额") + credited_->text();
        if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Ok | QMessageBox::Cancel) !=
            QMessageBox::Ok)
            return;
    } else {
        // Refused before the question, as the multiplier decides whether there is anything to ask.
        if (!multiplierShowsOne(member_.value("czqs").toDouble())) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("该卡的存款比例不是1：1，不能取款"));
            return;
        }
        const QString question = QStringLiteral("确认给该卡取款吗?取款金额") + paid_->text() + u'\n';
        if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Ok | QMessageBox::Cancel) !=
            QMessageBox::Ok)
            return;
    }
    // The password is asked only after the operator has confirmed; cancelling returns with nothing
    // saved.
    const std::optional<QString> password = askPassword();
    if (!password)
        return;
    if (mode_ == Mode::TopUp)
        topUp(*password);
    else
        withdraw(*password);
}

void Tfrmczkcz::topUp(const QString& password)
{
    TopUpInput in;
    in.pid = pid_;
    in.paid = paid_->text();
    // The credited text is sent only when the member's class lets the operator change it.
    if (credited_->isEnabled())
        in.credited = credited_->text();
    in.jkfs = account_->currentText();
    in.password = password;
    in.cardMode = mc::cardMode;
    in.card = card_;
    CardWrite write;
    // A writer is needed only in card mode 2 with a card read; without one the save stops before
    // the service is called.
    if (in.cardMode == 2 && in.card && !(write = cardWriterForSave()))
        return;
    const mc::Session session = mc::Session::current();
    const auto done = mc::members::topUp(db_, session, in, write);
    if (!finish(done.ok, done.message, done.field))
        return;
    // The ticket is printed only after a successful top-up; its rows tie the new journal pid and
    // the member pid to the report sources.
    printTicket(topUpTicket(done.value, session.operatorName), QStringLiteral("czkcz"),
                {{mc::reports::printSource, TicketRow::Journal, done.value.journalPid},
                 {mc::reports::otherSource, TicketRow::Member, done.value.pid}});
    accept();
}

void Tfrmczkcz::withdraw(const QString& password)
{
    WithdrawalInput in;
    in.pid = pid_;
    in.amount = paid_->text();
    in.password = password;
    in.cardMode = mc::cardMode;
    in.card = card_;
    CardWrite write;
    // Same writer rule as a top-up: card mode 2 with a read card needs a writer or nothing is
    // saved.
    if (in.cardMode == 2 && in.card && !(write = cardWriterForSave()))
        return;
    const mc::Session session = mc::Session::current();
    const auto done = mc::members::withdraw(db_, session, in, write);
    if (!finish(done.ok, done.message, done.field))
        return;
    // Printed only after a successful withdrawal, with the same journal and member rows as a
    // top-up ticket.
    printTicket(withdrawalTicket(done.value, session.operatorName), QStringLiteral("储值卡取款"),
                {{mc::reports::printSource, TicketRow::Journal, done.value.journalPid},
                 {mc::reports::otherSource, TicketRow::Member, done.value.pid}});
    accept();
}
