/*
 * Renews one member's card. The bottom panel lists the renewal offers for the card's kind and
 * fills the period, fee and paid amount from the chosen offer; 确定 then hands a RenewalInput to
 * renewCard. The base dialog loads the member and shows its details, and this class adds only the
 * bottom panel and the overrides. The fee and discount edits call showTotal through textChanged,
 * so any change refreshes 实收金额, whether typed or set by classChosen. After a successful save the
 * ticket is printed from the rows the save wrote and the dialog accepts.
 */
#include "frmmemberxk.h"

#include "card_classes.h"
#include "data_source.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "globals.h"
#include "registration_fields.h"
#include "session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace mc::members;
using mc::Money;

namespace {

constexpr int renewalHelpContext = 17;
// First entry of the period list. Choosing it applies the offer's own months and days, and no
// named period is sent on save.
const QString classPeriod = QStringLiteral("按卡类型");

// Read-only edit that takes no focus, so keyboard focus skips it.
QLineEdit* shown(QWidget* parent, const char* name)
{
    QLineEdit* e = mc::ui::namedEdit(parent, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

}  // namespace

// The base is built before count_, so the member row it loaded is already there when the card kind
// is checked. A count card renews its card fee kf; any other card renews its annual fee nf.
Tfrmmemberxk::Tfrmmemberxk(QSqlDatabase db, int pid, QWidget* parent)
    : MemberOperationDialog("frmmemberxk", QStringLiteral("会员续卡"), renewalHelpContext, std::move(db), pid, parent),
      count_(column("classname") == countKind)
{
    // Replaces the base's 注册日期 row with the last renewal date.
    showDateAs(QStringLiteral("续卡日期"), QStringLiteral("lastnfdate"));
    auto* save = mc::namedButton(this, QStringLiteral("确定"), "saveButton");
    auto* exit = mc::namedButton(this, QStringLiteral("退出"), "exitButton");
    build(bottomPanel(), {save, exit});
    connect(save, &QPushButton::clicked, this, &Tfrmmemberxk::saveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* Tfrmmemberxk::bottomPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    auto* dqdate = shown(panel, "dqdate");
    // The current expiry is shown as a date only.
    dqdate->setText(mc::db::toDateTime(member_.value("dqdate")).toString(QStringLiteral("yyyy-MM-dd")));
    class_ = new QComboBox(panel);
    class_->setObjectName(QStringLiteral("xklx"));
    period_ = new QComboBox(panel);
    period_->setObjectName(QStringLiteral("period"));
    // Index 0 stays the class's own period. After it come only the validity choices whose typed
    // flag is false.
    period_->addItem(classPeriod);
    for (const Validity& v : validityChoices())
        if (!v.typed)
            period_->addItem(v.text);
    months_ = shown(panel, "xkmonth");
    days_ = shown(panel, "xkday");
    // The fee edit's object name follows the kind: kf for count cards, nf otherwise.
    fee_ = mc::ui::moneyEdit(panel, count_ ? "kf" : "nf");
    yhje_ = mc::ui::moneyEdit(panel, "yhje");
    mc::ui::setMoney(yhje_, Money());
    ssje_ = shown(panel, "ssje");
    account_ = new QComboBox(panel);
    account_->setObjectName(QStringLiteral("jkzh"));
    uses_ = shown(panel, "cardcs");
    cardUses_ = shown(panel, "cardUses");
    // If either load fails, the warning is shown and the panel is built with whatever did load.
    // With no offers, classChosen does nothing and every amount stays blank.
    try {
        offers_ = renewalOffers(db_, column("classname"));
        account_->addItems(paymentAccounts(db_));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    // Items are added in offers_ order, so a combo index is also an offers_ index, which
    // classChosen relies on.
    for (const RenewalOffer& o : offers_)
        class_->addItem(o.cardname + u'[' + o.xklx + u']', o.xklx);
    // Preselects the member's current class. If that class is not among the offers, findData gives
    // -1 and nothing is selected.
    class_->setCurrentIndex(class_->findData(column("cardno")));

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(period_);
    periodRow->addWidget(months_);
    periodRow->addWidget(new QLabel(QStringLiteral("月"), panel));
    periodRow->addWidget(days_);
    periodRow->addWidget(new QLabel(QStringLiteral("日"), panel));
    int row = 0;
    // Lays a caption and its widget in column pair col of the current row. The lambda captures row
    // by reference, so the ++row lines move later pairs down.
    auto pair = [&](const QString& caption, QWidget* w, int col) {
        grid->addWidget(new QLabel(caption, panel), row, col * 2, Qt::AlignRight);
        grid->addWidget(w, row, col * 2 + 1);
    };
    pair(QStringLiteral("到期日期"), dqdate, 0);
    pair(QStringLiteral("续卡类型"), class_, 1);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("续卡类型使用期限"), panel), row, 0, Qt::AlignRight);
    // The period row spans the three columns to the right of its caption.
    grid->addLayout(periodRow, row++, 1, 1, 3);
    pair(count_ ? QStringLiteral("卡费") : QStringLiteral("年费"), fee_, 0);
    pair(QStringLiteral("优惠金额"), yhje_, 1);
    ++row;
    pair(QStringLiteral("缴款帐户"), account_, 0);
    pair(QStringLiteral("实收金额"), ssje_, 1);
    ++row;
    // Use counts are shown only in card mode 2; in other modes the edits exist but stay hidden.
    if (mc::cardMode == 2) {
        pair(QStringLiteral("存入次数"), uses_, 0);
        pair(QStringLiteral("IC卡内次数"), cardUses_, 1);
    } else {
        uses_->hide();
        cardUses_->hide();
    }
    // activated fires only on the user's choice, so the programmatic index changes in classChosen
    // do not call back.
    connect(class_, &QComboBox::activated, this, &Tfrmmemberxk::classChosen);
    connect(period_, &QComboBox::activated, this, &Tfrmmemberxk::periodChosen);
    connect(fee_, &QLineEdit::textChanged, this, &Tfrmmemberxk::showTotal);
    connect(yhje_, &QLineEdit::textChanged, this, &Tfrmmemberxk::showTotal);
    // Fills the panel from the preselected offer once, before the window shows.
    classChosen();
    return panel;
}

void Tfrmmemberxk::classChosen()
{
    const int i = class_->currentIndex();
    // With no valid selection, such as -1 when the member's class is not offered, the fields stay
    // as they are.
    if (i < 0 || i >= offers_.size())
        return;
    const RenewalOffer& o = offers_[i];
    // Choosing a class resets the period to the class's own and the account to 现金. setCurrentText
    // selects 现金 only when that account is listed.
    period_->setCurrentIndex(0);
    months_->setText(QString::number(o.xkmonth));
    days_->setText(QString::number(o.xkday));
    mc::ui::setMoney(fee_, count_ ? o.kf : o.nf);
    uses_->setText(QString::number(o.cardcs));
    account_->setCurrentText(QStringLiteral("现金"));
    showTotal();
}

void Tfrmmemberxk::periodChosen()
{
    // Going back to the class period reapplies the whole offer, including the fee and the account.
    if (period_->currentIndex() == 0) {
        classChosen();
        return;
    }
    // A named period sets whole months and zero days, and an unknown name gives 0 months. The fee
    // is left as it was.
    const Validity* v = findValidity(period_->currentText());
    months_->setText(QString::number(v ? v->months : 0));
    days_->setText(QStringLiteral("0"));
}

void Tfrmmemberxk::showTotal()
{
    // Blank or unreadable amounts count as zero. For example, fee 100.00 with an empty discount
    // shows 100.00, and fee 100.00 with discount 20.00 shows 80.00.
    const Money fee = mc::ui::moneyOf(fee_).value_or(Money());
    const Money yhje = mc::ui::moneyOf(yhje_).value_or(Money());
    mc::ui::setMoney(ssje_, fee - yhje);
}

QString Tfrmmemberxk::openingRefusal() const
{
    // Only a non-count card whose usemonth and useday are both 0 is refused; count cards always
    // pass this check.
    const bool noLimit = member_.value("usemonth").toInt() == 0 && member_.value("useday").toInt() == 0;
    return noLimit && !count_ ? QStringLiteral("该卡无使用期限，无需续卡") : QString();
}

QString Tfrmmemberxk::otherCardMessage() const
{
    return QStringLiteral("该卡不是现在要续卡的会员的卡号");
}

// Shows the value read from the card on the reader, next to the uses this renewal adds.
void Tfrmmemberxk::cardWasRead()
{
    cardUses_->setText(card_->value);
}

void Tfrmmemberxk::saveClick()
{
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("确认给该卡续卡吗?"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    RenewalInput in;
    in.pid = pid_;
    in.xklx = class_->currentData().toString();
    // in.period is set only for a named period; at index 0 it is left unset.
    if (period_->currentIndex() > 0)
        in.period = period_->currentText();
    in.fee = mc::ui::moneyOf(fee_).value_or(Money());
    in.yhje = mc::ui::moneyOf(yhje_).value_or(Money());
    in.jkzh = account_->currentText();
    in.cardMode = mc::cardMode;
    in.card = card_;
    CardWrite write;
    // A card writer is needed only in card mode 2 when a card was read. If none can be had,
    // nothing is saved.
    if (in.cardMode == 2 && in.card && !(write = cardWriterForSave()))
        return;
    const mc::Session session = mc::Session::current();
    const auto done = renewCard(db_, session, in, write);
    // finish reports the outcome; on failure the dialog stays open.
    if (!finish(done.ok, done.message, done.field))
        return;
    // Each ticket source is bound to the exact row this save wrote. The journal row is added only
    // when the save made one, that is, when journalPid is nonzero.
    TicketRows rows{{mc::reports::printSource, TicketRow::Renewal, done.value.renewalPid},
                    {mc::reports::otherSource, TicketRow::Member, done.value.pid}};
    if (done.value.journalPid != 0)
        rows.append({mc::reports::tempSource, TicketRow::Journal, done.value.journalPid});
    printTicket(renewalTicket(done.value, session.operatorName), QStringLiteral("memberxk"), rows);
    accept();
}
