/*
 * Handles count-card consumption: the dialog loads a member's count setup and lets the operator
 * choose a count, an item, a serving staff member and a service type, then submits them to
 * countCheckout. Given a member number, the constructor loads that member at once and hides the
 * card button; otherwise cardClick loads the member that askForMember returns. okClick refuses
 * until memberno_ is set, resolves the typed staff code through staffLeft, and on success keeps
 * the result in saved_, prints a receipt and accepts. Refusals from countSetup and countCheckout
 * are shown through showResult and leave the dialog open.
 */
#include "frmjcxf.h"

#include "checkout_lists.h"
#include "checkout_pickers.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "member_prompt.h"
#include "pos_printer.h"
#include "receipt.h"
#include "receipt_report.h"
#include "settings_cache.h"
#include "template_catalogue.h"
#include "globals.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace mc::sales;

namespace {

// Help context number passed to EntryDialog.
constexpr int countHelpContext = 28;

}  // namespace

Tfrmjcxf::Tfrmjcxf(QSqlDatabase db, mc::devices::CardReader& reader, const QString& memberno, QWidget* parent)
    : EntryDialog("frmjcxf", QStringLiteral("计次卡消费"), countHelpContext, parent),
      db_(std::move(db)),
      reader_(reader),
      member_(new QLabel(this)),
      cardButton_(mc::namedButton(this, QStringLiteral("刷卡"), "btnCard")),
      count_(mc::ui::namedEdit(this, "count")),
      item_(new QComboBox(this)),
      staffCode_(mc::ui::namedEdit(this, "ygid")),
      staffName_(new QLabel(this)),
      fwclass_(new QComboBox(this)),
      curcs_(new QLabel(this)),
      cardcs_(new QLabel(this)),
      usedUp_(mc::ui::redNote(QString(), this)),
      items_(new QTableWidget(0, 4, this))
{
    item_->setObjectName(QStringLiteral("xmno"));
    fwclass_->setObjectName(QStringLiteral("fwclass"));
    items_->setObjectName(QStringLiteral("items"));
    // The validator limits typing to 1-99999, but the text can still be empty, so okClick checks
    // the conversion again.
    count_->setValidator(new QIntValidator(1, 99999, count_));
    auto* staffButton = mc::namedButton(this, QStringLiteral("..."), "btnStaff");
    staffButton->setMaximumWidth(30);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("会员"), this), 0, 0);
    form->addLayout(mc::leftRow({member_, cardButton_}), 0, 1);
    form->addWidget(new QLabel(QStringLiteral("消费次数"), this), 1, 0);
    form->addWidget(count_, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("消费项目"), this), 2, 0);
    form->addWidget(item_, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("服务员"), this), 3, 0);
    form->addLayout(mc::leftRow({staffCode_, staffButton, staffName_}), 3, 1);
    form->addWidget(new QLabel(QStringLiteral("服务类型"), this), 4, 0);
    form->addWidget(fwclass_, 4, 1);

    auto* left = new QGroupBox(QStringLiteral("剩余次数"), this);
    items_->setHorizontalHeaderLabels(
        {QStringLiteral("商品代码"), QStringLiteral("名称"), QStringLiteral("剩余次数"), QStringLiteral("初始次数")});
    items_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    items_->verticalHeader()->hide();
    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("剩余总次数"), left), 0, 0);
    counts->addWidget(curcs_, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("初始总次数"), left), 0, 2);
    counts->addWidget(cardcs_, 0, 3);
    auto* box = new QVBoxLayout(left);
    box->addLayout(counts);
    box->addWidget(new QLabel(QStringLiteral("允许消费的分项次数"), left));
    box->addWidget(items_);
    box->addWidget(mc::ui::redNote(QStringLiteral("初始次数为0表示该项目不限次数"), left));
    box->addWidget(mc::ui::redNote(QStringLiteral("无分项次数则可消费所有服务项目"), left));
    box->addWidget(mc::ui::redNote(QStringLiteral("初始总次数为0表示除分项限次外总数不限制"), left));
    box->addWidget(usedUp_);

    auto* body = new QVBoxLayout;
    body->addLayout(form);
    body->addWidget(left, 1);
    auto* ok = mc::namedButton(this, QStringLiteral("确定"), "btnOk");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, body, {ok, close}, 1);
    mc::ui::enterMovesFocus(this);
    resize(560, 520);

    connect(cardButton_, &QPushButton::clicked, this, &Tfrmjcxf::cardClick);
    connect(staffButton, &QPushButton::clicked, this, &Tfrmjcxf::staffClick);
    connect(staffCode_, &QLineEdit::editingFinished, this, &Tfrmjcxf::staffLeft);
    connect(ok, &QPushButton::clicked, this, &Tfrmjcxf::okClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The blank first entry allows no service type. setCurrentText then selects the configured
    // default only if it is among the listed types.
    fwclass_->addItem(QString());
    fwclass_->addItems(serviceTypes(db_));
    fwclass_->setCurrentText(mc::settings.mrxfclass);
    count_->setText(QStringLiteral("1"));
    ok->setEnabled(true);
    if (!memberno.isEmpty())
        loadMember({}, memberno);
    cardButton_->setVisible(memberno.isEmpty());
}

bool Tfrmjcxf::loadMember(const QString& card, const QString& memberno)
{
    // Setup is computed for today's date. On refusal the message is shown and the previously
    // loaded member, if any, stays in place.
    const auto setup = countSetup(db_, card, memberno, QDate::currentDate());
    if (!showResult(setup))
        return false;
    const CountSetup& s = setup.value;
    memberno_ = s.memberno;
    member_->setText(s.memberno + QStringLiteral("  ") + s.membername + QStringLiteral("  ") + s.cardname);
    curcs_->setText(QString::number(s.curcs));
    // An absent total count leaves the label empty rather than showing 0.
    cardcs_->setText(s.cardcs ? QString::number(*s.cardcs) : QString());
    item_->clear();
    // Each item shows its name and keeps its code as item data, which okClick sends as xmno.
    for (const auto& [code, name] : s.offered)
        item_->addItem(name, code);
    items_->setRowCount(int(s.items.size()));
    for (int r = 0; r < s.items.size(); ++r) {
        const CountItem& i = s.items.at(r);
        const QStringList cells{i.xmno, i.spname, QString::number(i.xfcs), QString::number(i.cscs)};
        for (int c = 0; c < cells.size(); ++c)
            items_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    // The warning is shown when the setup reports the items used up, and cleared when another
    // member loads.
    usedUp_->setText(s.itemsUsedUp ? QStringLiteral("该卡的分项次数已经用完或已过期，不能消费") : QString());
    count_->setFocus();
    return true;
}

void Tfrmjcxf::cardClick()
{
    if (const std::optional<MemberKey> key = askForMember(db_, reader_, this))
        loadMember(key->card, key->memberno);
}

void Tfrmjcxf::staffLeft()
{
    // An unchanged code skips the lookup, so the call from okClick does not query again after
    // editing has already finished.
    if (staff_ && staffCode_->text() == staff_->ygid)
        return;
    // An unknown code clears staff_ and the name while leaving the typed text, so the checkout
    // then goes without a staff id.
    staff_ = findServingStaff(db_, staffCode_->text().trimmed());
    staffName_->setText(staff_ ? staff_->ygname : QString());
    // Replaces the typed text with the code as stored.
    if (staff_)
        staffCode_->setText(staff_->ygid);
}

void Tfrmjcxf::staffClick()
{
    if (const std::optional<ServingStaff> p = Tfrmygxz::pick(db_, this)) {
        staff_ = p;
        staffCode_->setText(p->ygid);
        staffName_->setText(p->ygname);
    }
}

void Tfrmjcxf::okClick()
{
    if (memberno_.isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请先刷卡"));
        return;
    }
    CountCheckoutInput in;
    in.memberno = memberno_;
    bool whole = false;
    in.count = count_->text().toInt(&whole);
    if (!whole)
        in.count = 0;  // refused as not a whole number
    in.xmno = item_->currentData().toString();
    // Resolves a code that was typed but never left, since editingFinished may not have fired
    // before the click.
    staffLeft();
    in.ygid = staff_ ? staff_->ygid : QString();
    in.fwclass = fwclass_->currentText();
    // One session is shared by the checkout and the receipt, so both carry the same operator and
    // time.
    const mc::Session session = mc::Session::current();
    const auto done = countCheckout(db_, in, session);
    if (!showResult(done))
        return;
    // Kept before printing, so saved() reports the stored checkout even when printing fails.
    saved_ = done.value;
    printReceipt(done.value, session);
    accept();
}

void Tfrmjcxf::printReceipt(const CountCheckoutDone& done, const mc::Session& session)
{
    const mc::receipts::ReceiptSettings settings = mc::receipts::receiptSettings(mc::settings);
    QString error;
    // Printer kind 1 prints a text receipt on the POS printer. Otherwise the hyjcxf template is
    // used if it is catalogued; with neither, nothing is printed and nothing is shown.
    if (settings.printerKind == 1) {
        error = mc::receipts::printPosReceipt(settings, countReceiptBody(done, session));
    } else if (const auto* entry = mc::reports::templateEntry(QStringLiteral("hyjcxf"))) {
        try {
            error = mc::reports::printReceiptReport(mc::reports::reportFor(*entry, db_, mc::appPath), settings, this);
        } catch (const mc::db::DbError& e) {
            error = e.message();
        }
    }
    if (!error.isEmpty())
        QMessageBox::information(this, windowTitle(), error);
}
