/*
 * Runs the member checkout window: the operator opens a voucher for a carded member or the cash
 * customer, enters goods lines and amounts, and saves it with one checkout call. While a voucher
 * is open, calc_ (a VoucherAmounts) holds it. Every edit is passed to calc_, then showLines and
 * showTotals redraw the grid and the amount boxes from calc_'s lines and totals. lineInputs_ runs
 * in parallel with calc_'s lines and keeps only what the operator typed into the grid. The calls
 * go in this order: startFor, then edits, then saveClick or cancelClick; setEntering switches the
 * buttons between the idle and entering states.
 */
#include "frmxf.h"

#include "checkout_goods_popup.h"
#include "checkout_lists.h"
#include "checkout_member_tab.h"
#include "checkout_receipt.h"
#include "custom_field_page.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "frmpassword.h"
#include "frmjcxf.h"
#include "frmreadcard.h"
#include "member_prompt.h"
#include "globals.h"
#include "key_filters.h"
#include "ic_card.h"
#include "pickers.h"
#include "pos_printer.h"
#include "reader_port.h"
#include "reader_settings.h"
#include "receipt_report.h"
#include "settings_cache.h"
#include "tavrik_card_reader.h"
#include "template_catalogue.h"
#include "utils/sysset.h"
#include "window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using mc::Money;
using namespace mc::sales;

namespace {

constexpr int checkoutHelpContext = 13;

// The columns of the lines grid.
enum LineColumn { Name, Price, Quantity, Rate, Settlement, Total, Staff, ServiceType, Commission, Service, Points, NoPoints };

// A named edit the operator cannot type into, used for the amounts that only calc_ works out.
QLineEdit* readOnlyBox(const char* name, QWidget* parent)
{
    QLineEdit* e = mc::ui::namedEdit(parent, name);
    e->setReadOnly(true);
    return e;
}

// An empty or unreadable money box counts as 0.
Money moneyOf(const QLineEdit* e)
{
    return mc::ui::moneyOf(e).value_or(Money());
}

using Kind = mc::ui::QueryColumn::Kind;

// Columns of the member history grid on the third tab, filled from memberHistory in showMember;
// the money columns here carry a true flag that openColumns leaves out.
const mc::ui::QueryColumns historyColumns = {
    {QStringLiteral("skdate"), QStringLiteral("日期"), Kind::Date},
    {QStringLiteral("membername"), QStringLiteral("姓名")},
    {QStringLiteral("xfje"), QStringLiteral("实际消费"), Kind::Money, true},
    {QStringLiteral("sjxfje"), QStringLiteral("应消费金额"), Kind::Money, true},
    {QStringLiteral("bcdkje"), QStringLiteral("本次抵扣金额"), Kind::Money, true},
    {QStringLiteral("sjzkl"), QStringLiteral("折扣率"), Kind::Count},
    {QStringLiteral("zkhje"), QStringLiteral("折扣后金额"), Kind::Money, true},
    {QStringLiteral("otyh"), QStringLiteral("其他优惠"), Kind::Money, true},
    {QStringLiteral("otsk"), QStringLiteral("其他收款"), Kind::Money, true},
};

// Columns of the voucher list on the fourth tab, loaded from openVouchers in FormShow.
const mc::ui::QueryColumns openColumns = {
    {QStringLiteral("bcdate"), QStringLiteral("保存日期"), Kind::Date},
    {QStringLiteral("memberno"), QStringLiteral("会员编码")},
    {QStringLiteral("membername"), QStringLiteral("姓名")},
    {QStringLiteral("zmfs"), QStringLiteral("收款方式")},
    {QStringLiteral("sjxfje"), QStringLiteral("应消费金额"), Kind::Money},
    {QStringLiteral("xfje"), QStringLiteral("实际消费"), Kind::Money},
    {QStringLiteral("xfdh"), QStringLiteral("消费单号")},
};

}  // namespace

// Builds the tabs, the voucher box, the goods box and the button row, then runs FormShow so the
// window opens idle with no voucher.
Tfrmxf::Tfrmxf(QSqlDatabase db, mc::devices::CardReader& reader, QWidget* parent)
    : MdiChild("frmxf", QStringLiteral("会员消费"), checkoutHelpContext, parent), db_(std::move(db)), reader_(reader)
{
    setOpensMaximised(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    memberTab_ = new CheckoutMemberTab(this);
    tabs_->addTab(memberTab_, QStringLiteral("会员信息"));
    customTab_ = new QWidget(this);
    new QVBoxLayout(customTab_);
    tabs_->addTab(customTab_, QStringLiteral("自定义信息"));
    tabs_->addTab(historyTab(), QStringLiteral("会员历史消费记录"));
    tabs_->addTab(openTab(), QStringLiteral("消费记录"));

    cardButton_ = mc::namedButton(this, QStringLiteral("刷卡消费(&C)"), "btnCard");
    cashButton_ = mc::namedButton(this, QStringLiteral("现金消费(&X)"), "btnCash");
    saveButton_ = mc::namedButton(this, QStringLiteral("消费确定(O)"), "btnSave");
    cancelButton_ = mc::namedButton(this, QStringLiteral("取消"), "btnCancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 2);
    layout->addWidget(voucherBox());
    layout->addWidget(goodsBox(), 3);
    layout->addLayout(mc::buttonRow({cardButton_, cashButton_, saveButton_, cancelButton_}));
    // The popup searches from code_, so goodsBox must have created code_ before this line;
    // choosing an entry adds one unit of that goods.
    popup_ = new CheckoutGoodsPopup(db_, code_, this);
    connect(popup_, &CheckoutGoodsPopup::chosen, this, [this](const QString& spno) { addGoods(spno, 1); });

    connect(cardButton_, &QPushButton::clicked, this, &Tfrmxf::cardClick);
    connect(cashButton_, &QPushButton::clicked, this, &Tfrmxf::cashClick);
    connect(saveButton_, &QPushButton::clicked, this, &Tfrmxf::saveClick);
    connect(cancelButton_, &QPushButton::clicked, this, &Tfrmxf::cancelClick);
    // Enter in these inputs moves focus on; otsk_ is left out because its own returnPressed
    // handler in voucherBox may save instead.
    for (QWidget* w : std::initializer_list<QWidget*>{jkfs_, sjxfje_, sjzkl_, otyh_})
        mc::enterMovesFocus(w);
    FormShow();
}

Tfrmxf::~Tfrmxf() = default;

// ---- layout ----------------------------------------------------------------------------------

QWidget* Tfrmxf::historyTab()
{
    history_ = new mc::ui::QueryView("historyGrid", historyColumns, this);
    return history_;
}

QWidget* Tfrmxf::openTab()
{
    open_ = new mc::ui::QueryView("openGrid", openColumns, this);
    return open_;
}

// Builds the amount inputs and wires each editable one to calc_, redrawing the totals after each
// change.
QGroupBox* Tfrmxf::voucherBox()
{
    auto* box = new QGroupBox(QStringLiteral("储值卡，折扣卡消费"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    jkfs_ = new QComboBox(box);
    jkfs_->setObjectName(QStringLiteral("jkfs"));
    sjxfje_ = mc::ui::moneyEdit(box, "sjxfje");
    sjzkl_ = mc::ui::moneyEdit(box, "sjzkl");
    zkfs_ = new QLabel(box);
    zkfs_->setObjectName(QStringLiteral("zkfs"));
    zkhje_ = readOnlyBox("zkhje", box);
    otyh_ = mc::ui::moneyEdit(box, "otyh");
    bcdkje_ = readOnlyBox("bcdkje", box);
    useCredit_ = new QCheckBox(QStringLiteral("使用可抵扣金额"), box);
    useCredit_->setObjectName(QStringLiteral("useCredit"));
    otsk_ = mc::ui::moneyEdit(box, "otsk");
    xfje_ = readOnlyBox("xfje", box);
    bcxfjf_ = readOnlyBox("bcxfjf", box);
    staff_ = readOnlyBox("ygid", box);
    staffButton_ = mc::namedButton(box, QStringLiteral("..."), "btnStaff");
    staffButton_->setMaximumWidth(30);

    auto* grid = new QGridLayout(box);
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("收款方式"), jkfs_},   {QStringLiteral("消费金额"), sjxfje_},
        {QStringLiteral("默认折扣率"), sjzkl_}, {QStringLiteral("折扣方式"), zkfs_},
        {QStringLiteral("折扣金额"), zkhje_},  {QStringLiteral("其他优惠"), otyh_},
        {QStringLiteral("本次可抵扣金额"), bcdkje_}, {QStringLiteral("其他收费"), otsk_},
        {QStringLiteral("实际消费"), xfje_},   {QStringLiteral("本次获得积分"), bcxfjf_},
    };
    // The ten cells fill two rows of five label/input pairs: cell i goes to row i / 5, its label
    // to column (i % 5) * 2 and its input one column to the right. For i = 7 (其他收费) that is row 1,
    // columns 4 and 5.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(cells[i].first, box), i / 5, (i % 5) * 2);
        grid->addWidget(cells[i].second, i / 5, (i % 5) * 2 + 1);
    }
    // The loop leaves row 2 free for the credit check box and the voucher staff picker.
    grid->addWidget(useCredit_, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("服务员"), box), 2, 2);
    grid->addLayout(mc::leftRow({staff_, staffButton_}), 2, 3, 1, 3);

    // The amount due is taken from this box only when mc::settings.jdms is set. This handler, like
    // the three below, passes a value on only when it differs from calc_'s total, so leaving a box
    // unchanged does not recompute.
    connect(sjxfje_, &QLineEdit::editingFinished, this, [this] {
        if (calc_ && mc::settings.jdms && moneyOf(sjxfje_) != calc_->totals().sjxfje) {
            calc_->setAmountDue(moneyOf(sjxfje_));
            showTotals();
        }
    });
    connect(sjzkl_, &QLineEdit::editingFinished, this, [this] {
        // The rate is compared as a double, and text that is not a number reads as 0.
        if (calc_ && sjzkl_->text().toDouble() != calc_->totals().sjzkl) {
            calc_->setRate(sjzkl_->text().toDouble());
            showTotals();
        }
    });
    connect(otyh_, &QLineEdit::editingFinished, this, [this] {
        if (calc_ && moneyOf(otyh_) != calc_->totals().otyh) {
            calc_->setOtherReduction(moneyOf(otyh_));
            showTotals();
        }
    });
    connect(otsk_, &QLineEdit::editingFinished, this, [this] {
        if (calc_ && moneyOf(otsk_) != calc_->totals().otsk) {
            calc_->setOtherCharge(moneyOf(otsk_));
            showTotals();
        }
    });
    // Enter in 其他收费 confirms the voucher in simple mode, and moves on otherwise.
    connect(otsk_, &QLineEdit::returnPressed, this, [this] {
        if (mc::settings.jdms && saveButton_->isEnabled())
            saveClick();
        else
            focusNextChild();
    });
    // Toggling while no voucher is open does nothing; clearVoucher blocks this signal when it
    // unchecks the box.
    connect(useCredit_, &QCheckBox::toggled, this, [this](bool on) {
        if (calc_) {
            calc_->setUseCredit(on);
            showTotals();
        }
    });
    connect(staffButton_, &QPushButton::clicked, this, &Tfrmxf::voucherStaffClick);
    return box;
}

// Builds the goods entry row and the twelve-column lines grid, whose columns follow LineColumn.
QGroupBox* Tfrmxf::goodsBox()
{
    goods_ = new QGroupBox(QStringLiteral("录入详细的商品信息"), this);
    goods_->setObjectName(QStringLiteral("GroupBox2"));
    code_ = new QLineEdit(goods_);
    code_->setObjectName(QStringLiteral("spno"));
    byPinyin_ = new QCheckBox(QStringLiteral("使用拼音码录入"), goods_);
    byPinyin_->setObjectName(QStringLiteral("byPinyin"));
    auto* pick = mc::namedButton(goods_, QStringLiteral("选择商品"), "btnPickGoods");
    auto* remove = mc::namedButton(goods_, QStringLiteral("删除商品"), "btnDeleteGoods");
    lines_ = new QTableWidget(0, 12, goods_);
    lines_->setObjectName(QStringLiteral("linesGrid"));
    lines_->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("商品单价"), QStringLiteral("数量"),
                                       QStringLiteral("折扣(折)"), QStringLiteral("结算价格"), QStringLiteral("商品总价"),
                                       QStringLiteral("服务员"), QStringLiteral("服务类型"), QStringLiteral("员工提成"),
                                       QStringLiteral("服务类商品"), QStringLiteral("积分"), QStringLiteral("不积分")});
    lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lines_->setSelectionMode(QAbstractItemView::SingleSelection);
    linesTotal_ = new QLabel(goods_);
    linesTotal_->setObjectName(QStringLiteral("linesTotal"));

    auto* layout = new QVBoxLayout(goods_);
    layout->addLayout(mc::leftRow({new QLabel(QStringLiteral("商品代码"), goods_), code_, byPinyin_, pick, remove}));
    layout->addWidget(lines_, 1);
    layout->addWidget(linesTotal_);

    connect(code_, &QLineEdit::textEdited, this, &Tfrmxf::codeEdited);
    connect(code_, &QLineEdit::returnPressed, this, &Tfrmxf::codeReturn);
    // The pinyin choice is stored at once under spxz/xfsp and read back in FormShow.
    connect(byPinyin_, &QCheckBox::toggled, this, [](bool on) {
        mc::writebool(QStringLiteral("spxz"), QStringLiteral("xfsp"), on);
    });
    connect(pick, &QPushButton::clicked, this, &Tfrmxf::pickGoodsClick);
    connect(remove, &QPushButton::clicked, this, &Tfrmxf::deleteGoodsClick);
    // Edits in the grid reach calc_ through lineCellChanged; showLines blocks this signal while it
    // refills the cells.
    connect(lines_, &QTableWidget::cellChanged, this, &Tfrmxf::lineCellChanged);
    return goods_;
}

// Reloads the lists that come from the database (goods popup, service types, accounts, open
// vouchers) and puts the window into the idle state.
void Tfrmxf::FormShow()
{
    const mc::SettingsCache& s = mc::settings;
    // The voucher rate can be typed only when mc::settings.yxxgzk is set.
    sjzkl_->setReadOnly(!s.yxxgzk);
    byPinyin_->setChecked(mc::readbool(QStringLiteral("spxz"), QStringLiteral("xfsp")));
    popup_->reload();
    // The empty first entry lets a line have no service type.
    serviceTypes_ = QStringList{QString()} + serviceTypes(db_);
    jkfs_->clear();
    jkfs_->addItems(accountNames(db_));
    open_->load(openVouchers(db_));
    // With mc::settings.jdms set, the goods box is hidden and the amount due is typed straight
    // into sjxfje_.
    goods_->setVisible(!s.jdms);
    popup_->hide();
    setEntering(false);
}

// With on set, it enables the voucher inputs together with save and cancel and disables the two
// start buttons; with on cleared it does the reverse.
void Tfrmxf::setEntering(bool on)
{
    saveButton_->setEnabled(on);
    cancelButton_->setEnabled(on);
    cardButton_->setEnabled(!on);
    cashButton_->setEnabled(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{jkfs_, sjxfje_, sjzkl_, otyh_, otsk_, useCredit_, staffButton_, code_})
        w->setEnabled(on);
    if (on) {
        // A stored-value member pays from the balance, so the account choice stays locked. sjxfje_
        // is editable only with mc::settings.jdms; otherwise it only shows calc_'s total.
        jkfs_->setEnabled(member_ && member_->classname != storedValueCard);
        sjxfje_->setEnabled(mc::settings.jdms);
    }
}

// ---- starting a consumption ---------------------------------------------------------------------

void Tfrmxf::cardClick()
{
    // The member is asked for a moment later, once the window has settled.
    QTimer::singleShot(100, this, [this] {
        // A key without a member number came from a card, so the lookup goes by card; a dismissed
        // prompt starts nothing.
        if (const std::optional<MemberKey> key = askForMember(db_, reader_, this)) {
            if (key->memberno.isEmpty())
                startFor(LookupBy::Card, key->card);
            else
                startFor(LookupBy::MemberNo, key->memberno);
        }
    });
}

void Tfrmxf::cashClick()
{
    // The cash customer is looked up by card under the fixed number cashCustomerNo.
    startFor(LookupBy::Card, cashCustomerNo);
}

// Returns true only when a voucher was opened; a failed lookup, a count card or a member without a
// voucher setup leave the window idle.
bool Tfrmxf::startFor(LookupBy by, const QString& key)
{
    const auto found = findMember(db_, by, key, QDate::currentDate());
    if (!found)
        return showResult(found);
    if (found.value.isCountCard()) {
        // A count card pays with uses: its own window takes the consumption.
        Tfrmjcxf count(db_, reader_, found.value.row.value(QStringLiteral("memberno")).toString(), this);
        count.exec();
        return false;
    }
    // Any voucher still open is dropped before the new member is stored.
    clearVoucher();
    lookupBy_ = by;
    lookupKey_ = key;
    member_ = found.value;
    showMember(found.value, found.message);
    showResult(found);  // the birthday note, when there is one

    const QString memberno = found.value.row.value(QStringLiteral("memberno")).toString();
    const std::optional<VoucherSetup> setup = loadVoucherSetup(db_, memberno);
    // Without a setup the member stays on show but calc_ stays empty, so the goods and amount
    // handlers do nothing.
    if (!setup)
        return false;
    // calc_ is built from *rules_, so rules_ is created first, and clearVoucher resets calc_
    // before rules_.
    rules_ = std::make_unique<DbRuleSource>(db_);
    calc_ = std::make_unique<VoucherAmounts>(*setup, *rules_);
    // The credit box is hidden in Direct mode, and input() then sends usecredit as false.
    useCredit_->setVisible(setup->mode != DiscountMode::Direct);
    zkfs_->setText(discountModeText(setup->mode));
    const bool storedValue = found.value.classname == storedValueCard;
    // A stored-value card pays from its balance; any other card to one of the accounts.
    jkfs_->clear();
    if (storedValue)
        jkfs_->addItem(fromBalance);
    else
        jkfs_->addItems(accountNames(db_));
    // setCurrentText selects the 现金 account only when an item with that text is in the list.
    jkfs_->setCurrentText(storedValue ? fromBalance : QStringLiteral("现金"));
    setEntering(true);
    showLines();
    showTotals();
    (mc::settings.jdms ? sjxfje_ : code_)->setFocus();
    return true;
}

// Fills the member tab, rebuilds the read-only custom field page from the member row, and reloads
// the history grid.
void Tfrmxf::showMember(const FoundMember& found, const QString& note)
{
    const QVariantMap& row = found.row;
    memberTab_->showMember(found, note);

    // The custom fields, shown and not edited.
    delete customPage_;
    customPage_ = CustomFieldPage::fromDatabase(db_, customTab_);
    customPage_->setEnabled(false);
    QHash<QString, QVariant> values;
    for (auto it = row.begin(); it != row.end(); ++it)
        values.insert(it.key(), it.value());
    customPage_->setValues(values);
    customTab_->layout()->addWidget(customPage_);

    const QString memberno = row.value(QStringLiteral("memberno")).toString();
    history_->load(memberHistory(db_, memberno));
}

// Drops everything that belongs to the open voucher; the member tab and the button states are left
// to the callers.
void Tfrmxf::clearVoucher()
{
    calc_.reset();
    rules_.reset();
    member_.reset();
    lineInputs_.clear();
    voucherStaff_.reset();
    staff_->clear();
    for (QLineEdit* e : {sjxfje_, otyh_, otsk_})
        e->clear();
    {
        // The signal is blocked so the toggled handler does not run while the box is reset.
        const QSignalBlocker quiet(useCredit_);
        useCredit_->setChecked(false);
    }
    lines_->setRowCount(0);
}

// ---- goods -----------------------------------------------------------------------------------

void Tfrmxf::addGoods(const QString& spno, int quantity)
{
    // Unknown codes, and calls made while no voucher is open, are ignored.
    if (!calc_)
        return;
    const std::optional<GoodsItem> g = goodsItem(db_, spno);
    if (!g)
        return;
    calc_->addGoods(*g, quantity);
    calc_->saveLine();
    // Goods already on the voucher grow their line instead of adding one.
    if (calc_->lines().size() > lineInputs_.size())
        lineInputs_.append(LineInput{});
    showLines();
    showTotals();
}

void Tfrmxf::codeReturn()
{
    // Without mc::settings.usetm, Enter takes the first popup entry; with it, the typed text is
    // used as a full goods code and one unit is added.
    if (!mc::settings.usetm) {
        popup_->chooseFirst();
        return;
    }
    addGoods(code_->text().trimmed(), 1);
    code_->clear();
}

void Tfrmxf::codeEdited(const QString& text)
{
    // The popup search runs only when mc::settings.usetm is off and a voucher is open.
    if (mc::settings.usetm || !calc_)
        return;
    popup_->showFor(text, byPinyin_->isChecked());
}

void Tfrmxf::pickGoodsClick()
{
    if (!calc_)
        return;
    // Each picked goods is added with its chosen quantity, through one addGoods call each.
    for (const GoodsPick& p : Tfrmxfspxz::pick(db_, this))
        addGoods(p.spno, p.quantity);
}

void Tfrmxf::deleteGoodsClick()
{
    const int row = lines_->currentRow();
    // Needs an open voucher and a selected row that lineInputs_ covers.
    if (!calc_ || row < 0 || row >= lineInputs_.size())
        return;
    confirmThen(QStringLiteral("确认删除当前商品?"), [&] {
        calc_->deleteLine(row);
        // The same row is removed from lineInputs_ to keep it aligned with calc_'s lines.
        lineInputs_.removeAt(row);
        showLines();
        showTotals();
    });
}

// Commission is set on the line directly. Every other column opens the line in calc_, applies the
// edit and saves the line again. The grid is then redrawn from calc_, so its computed columns
// follow the edit.
void Tfrmxf::lineCellChanged(int row, int column)
{
    if (!calc_ || row >= lineInputs_.size())
        return;
    LineInput& in = lineInputs_[row];
    const QString text = lines_->item(row, column)->text().trimmed();
    // Text that does not parse as money counts as 0; the quantity is read with toInt, so
    // non-numeric text gives 0.
    const Money amount = Money::parse(text).value_or(Money());
    if (column == Commission) {
        calc_->setLineCommission(row, amount);
    } else {
        calc_->openLine(row);
        switch (column) {
        case Price:
            // The typed price is kept in lineInputs_ so that input() sends it with the line.
            in.spdj = amount;
            in.spjsjg.reset();  // the settlement price follows the new price
            calc_->editPrice(amount);
            break;
        case Quantity:
            calc_->editQuantity(text.toInt());
            break;
        case Rate:
            in.spzkl = text.toDouble();
            // A new rate drops any typed settlement price, just as a new price does.
            in.spjsjg.reset();
            calc_->editRate(*in.spzkl);
            break;
        case Settlement:
            in.spjsjg = amount;
            calc_->editSettlementPrice(amount);
            break;
        default:
            break;
        }
        calc_->saveLine();
    }
    showLines();
    showTotals();
}

// Sets the serving staff of one line; the row comes from the button made for that row in
// showLines.
void Tfrmxf::lineStaffClick(int row)
{
    if (const std::optional<ServingStaff> p = Tfrmygxz::pick(db_, this); p && calc_) {
        calc_->setLineStaff(row, *p);
        showLines();
    }
}

// Sets the voucher-wide staff, which is kept in voucherStaff_ for input() as well as in calc_.
void Tfrmxf::voucherStaffClick()
{
    if (const std::optional<ServingStaff> p = Tfrmygxz::pick(db_, this); p && calc_) {
        voucherStaff_ = p;
        calc_->setStaff(*p);
        staff_->setText(p->ygname);
    }
}

// ---- showing the amounts -----------------------------------------------------------------------

void Tfrmxf::showLines()
{
    // Blocks cellChanged so that filling the cells does not call lineCellChanged.
    const QSignalBlocker quiet(lines_);
    const QList<VoucherLine> lines = calc_ ? calc_->lines() : QList<VoucherLine>{};
    // Rate is editable only in Direct mode with mc::settings.yxxgzk set, and price only with
    // mc::settings.xxxgspjg; quantity, settlement and commission are always editable.
    const bool directRate = calc_ && calc_->setup().mode == DiscountMode::Direct && mc::settings.yxxgzk;
    lines_->setRowCount(int(lines.size()));
    Money total;
    int points = 0;
    for (int r = 0; r < lines.size(); ++r) {
        const VoucherLine& l = lines[r];
        // The staff and service type texts are empty because those columns get widgets below.
        const QStringList texts{l.spname, l.spdj.text(2), QString::number(l.spnum), QString::number(l.spzkl),
                                l.spjsjg.text(2), l.spzj.text(2), QString(), QString(),
                                l.ygtc.isZero() ? QString() : l.ygtc.text(2), l.isfwxsp ? QStringLiteral("√") : QString(),
                                QString::number(l.xfjf), l.istjsp ? QStringLiteral("√") : QString()};
        for (int c = 0; c < texts.size(); ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            const bool editable = c == Quantity || c == Settlement || c == Commission ||
                                  (c == Price && mc::settings.xxxgspjg) || (c == Rate && directRate);
            if (!editable)
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            lines_->setItem(r, c, cell);
        }
        auto* staff = new QPushButton(l.staff.ygname.isEmpty() ? QStringLiteral("...") : l.staff.ygname, lines_);
        // Each button and combo captures its row r; after a deletion showLines rebuilds them, so
        // the captured rows match again.
        connect(staff, &QPushButton::clicked, this, [this, r] { lineStaffClick(r); });
        lines_->setCellWidget(r, Staff, staff);
        auto* type = new QComboBox(lines_);
        type->addItems(serviceTypes_);
        type->setCurrentText(l.fwclass);
        connect(type, &QComboBox::currentTextChanged, this, [this, r](const QString& t) {
            if (calc_)
                calc_->setLineServiceType(r, t);
        });
        lines_->setCellWidget(r, ServiceType, type);
        total += l.spzj;
        points += l.xfjf;
    }
    // The footer sums spzj and xfjf over all lines: two lines of 30.00 and 12.50 with 3 and 1
    // points show 42.50 and 4.
    linesTotal_->setText(QStringLiteral("合计  商品总价: ") + total.text(2) + QStringLiteral("  积分: ") + QString::number(points));
}

void Tfrmxf::showTotals()
{
    if (!calc_)
        return;
    const VoucherTotals& t = calc_->totals();
    // In jdms mode the box is not overwritten while the operator is typing in it.
    if (!mc::settings.jdms || !sjxfje_->hasFocus())
        sjxfje_->setText(t.sjxfje.text(2));
    sjzkl_->setText(QString::number(t.sjzkl));
    zkhje_->setText(t.zkhje.text(2));
    bcdkje_->setText(t.bcdkje.text(2));
    xfje_->setText(t.xfje.text(2));
    bcxfjf_->setText(QString::number(t.bcxfjf));
    otyh_->setText(t.otyh.text(2));
    otsk_->setText(t.otsk.text(2));
}

// ---- the save ----------------------------------------------------------------------------------

CheckoutInput Tfrmxf::input() const
{
    CheckoutInput in;
    in.memberno = member_->row.value(QStringLiteral("memberno")).toString();
    const QList<VoucherLine> lines = calc_->lines();
    for (int r = 0; r < lines.size(); ++r) {
        // spdj, spzkl and spjsjg come from lineInputs_, so a line sends only what was typed into
        // the grid; staff, service type and commission come from calc_.
        const LineInput& typed = lineInputs_[r];
        CheckoutLine l;
        l.spno = lines[r].spno;
        l.spnum = lines[r].spnum;
        l.spdj = typed.spdj;
        l.spzkl = typed.spzkl;
        l.spjsjg = typed.spjsjg;
        l.ygid = lines[r].staff.ygid;
        l.fwclass = lines[r].fwclass;
        // Commission is sent only when it is nonzero.
        if (!lines[r].ygtc.isZero())
            l.yggz = lines[r].ygtc;
        in.lines.append(l);
    }
    if (mc::settings.jdms)
        in.sjxfje = moneyOf(sjxfje_);
    // The rate is sent only when it may be changed and differs from mrzkl.
    if (mc::settings.yxxgzk && calc_->totals().sjzkl != calc_->totals().mrzkl)
        in.sjzkl = calc_->totals().sjzkl;
    // A stored-value card sends no account.
    if (member_->classname != storedValueCard)
        in.jkfs = jkfs_->currentText();
    in.otyh = moneyOf(otyh_);
    in.otsk = moneyOf(otsk_);
    in.usecredit = useCredit_->isVisible() && useCredit_->isChecked();
    in.ygid = voucherStaff_ ? voucherStaff_->ygid : QString();
    in.cardMode = mc::cardMode;
    return in;
}

void Tfrmxf::saveClick()
{
    if (calc_)
        confirmThen(QStringLiteral("确认该消费记录输入正确?"), [this] { save(); });
}

// Gathers the card read and the password first, then calls checkout once; after a success it shows
// the saved amounts and may print.
void Tfrmxf::save()
{
    CheckoutInput in = input();

    // Everything the operator must do happens before the save begins: the card is read again and
    // the password typed here, so the save itself holds the database for milliseconds.
    const bool icCard = readsCardAtSave(mc::cardMode, member_->classname);
    std::optional<int> port;
    if (icCard) {
        // The globals are cleared first, so an empty pickedNumber after the dialog means no card
        // was read.
        mc::pickedNumber.clear();
        mc::readCardBalance.clear();
        Tfrmreadcard dialog(reader_, this);
        if (dialog.exec() != QDialog::Accepted || mc::pickedNumber.isEmpty()) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("没有读到会员卡，消费没有保存"));
            return;
        }
        in.icCard = CardRead{mc::pickedNumber, Money::parse(mc::readCardBalance).value_or(Money())};
        // The reader port is needed only for the card write, so it is asked for only with an IC
        // card.
        port = readerPortOrReport(this);
        if (!port)
            return;
    }
    // A member with a stored memberpwd must type a password, which goes to checkout in
    // in.password.
    if (!member_->row.value(QStringLiteral("memberpwd")).toString().isEmpty()) {
        Tfrmpassword prompt(this);
        if (prompt.exec() != QDialog::Accepted)
            return;
        in.password = mc::typedPassword;
    }

    // The card write inside the save never waits for the operator: a card that is gone fails at
    // once, the save rolls back, and the operator saves again.
    const auto machine = mc::devices::loadMachineSettings(db_);
    // Writes the new balance to the card as a stored-value card. It is passed to checkout only
    // when icCard is set, since it dereferences port.
    const CardWriter writeCard = [&](const CardWrite& w) -> mc::Done {
        mc::devices::IcCardData card;
        card.cardNumber = w.cardNumber;
        card.kindText = storedValueCard;
        card.classCode = w.classCode;
        card.value = w.balance.toDouble();
        mc::devices::IcCardWriter writer(reader_, *port, mc::devices::systemPsc(machine.jmmm), card);
        QString problem;
        // The writer gets a callback that always returns false, one that keeps the last message in
        // problem, and one that ignores its text; a failure with no message gives an empty failure
        // text.
        const bool written = writer.run({[] { return false; }, [&](const QString& m) { problem = m; }, [](const QString&) {}});
        return written ? mc::Done::success() : mc::Done::failure(problem.isEmpty() ? QString() : problem + QStringLiteral("，未完成写卡,无法保存"));
    };

    const mc::Session session = mc::Session::current();
    const mc::Result<CheckoutDone> done = checkout(db_, in, session, icCard ? writeCard : CardWriter{});
    if (!showResult(done))
        return;
    // The saved voucher stays on show until the next consumption starts.
    calc_.reset();
    setEntering(false);
    // The member is looked up again so the tabs show the row as it stands after the save.
    if (const auto again = findMember(db_, LookupBy::MemberNo, done.value.memberno, QDate::currentDate()))
        showMember(again.value, again.message);
    sjxfje_->setText(done.value.sjxfje.text(2));
    zkhje_->setText(done.value.zkhje.text(2));
    bcdkje_->setText(done.value.bcdkje.text(2));
    xfje_->setText(done.value.xfje.text(2));
    bcxfjf_->setText(QString::number(done.value.bcxfjf));
    // A receipt prints only when mc::settings.xfdyxp is set.
    if (mc::settings.xfdyxp)
        printReceipt(done.value, session);
}

// A printerKind of 1 prints the text body from checkoutReceiptBody. Any other kind prints the
// hyjdxf or hyxf report template, chosen by done.simpleMode, and a DbError while building it is
// shown like a print error.
void Tfrmxf::printReceipt(const CheckoutDone& done, const mc::Session& session)
{
    const mc::receipts::ReceiptSettings settings = mc::receipts::receiptSettings(mc::settings);
    QString error;
    if (settings.printerKind == 1) {
        error = mc::receipts::printPosReceipt(settings, checkoutReceiptBody(done, session));
    } else {
        const auto* entry = mc::reports::templateEntry(done.simpleMode ? QStringLiteral("hyjdxf") : QStringLiteral("hyxf"));
        try {
            error = mc::reports::printReceiptReport(mc::reports::reportFor(*entry, db_, mc::appPath), settings, this);
        } catch (const mc::db::DbError& e) {
            error = e.message();
        }
    }
    if (!error.isEmpty())
        QMessageBox::information(this, windowTitle(), error);
}

void Tfrmxf::cancelClick()
{
    if (!calc_)
        return;
    // Nothing was written for the voucher: it only ever reaches the database at the save.
    confirmThen(QStringLiteral("确认不保存当前消费记录?"), [this] {
        // clearVoucher resets calc_, so the showLines call that follows empties the grid.
        clearVoucher();
        setEntering(false);
        showLines();
    });
}

namespace mc::sales {

// Registers the window factory under M1; each window opens on the accountConnection database with
// the library card reader.
void registerCheckoutWindow()
{
    registerWindow(QStringLiteral("M1"), WindowEntry::Kind::Child, [](QWidget* parent) -> QWidget* {
        return new Tfrmxf(QSqlDatabase::database(db::accountConnection), devices::libraryReader(), parent);
    });
}

}  // namespace mc::sales
