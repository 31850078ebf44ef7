/*
 * Runs the 消费查询 child window: a filter bar lists vouchers through voucherList, and the selected
 * voucher row drives the read-only detail edits and the line grid. Every action reads the voucher
 * number from that selection through currentXfdh. In correcting mode, set by setCorrecting, each
 * staff, service-type or commission change is written at once by correctVoucher, and 保存 only ends
 * the mode. A void is planned, confirmed, planned again, and may read the IC card before
 * mc::sales::voidVoucher runs with a card writer. Printing goes either to a POS receipt or to a
 * report preview.
 */
#include "frmxfcx.h"

#include "checkout_pickers.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "frmreadcard.h"
#include "globals.h"
#include "ic_card.h"
#include "pickers.h"
#include "pos_printer.h"
#include "reader_port.h"
#include "reader_settings.h"
#include "receipt_report.h"
#include "settings_cache.h"
#include "tavrik_card_reader.h"
#include "template_file.h"
#include "voucher_correction.h"
#include "voucher_query.h"
#include "voucher_receipt.h"
#include "voucher_void.h"
#include "window_registry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace mc::sales;
using Kind = mc::ui::QueryColumn::Kind;

namespace {

constexpr int voucherHelpContext = 41;

// Column keys name the fields of the rows that voucherList returns. vouchers_->selected reads
// values by these keys.
const mc::ui::QueryColumns voucherColumns = {
    {QStringLiteral("skdate"), QStringLiteral("日期"), Kind::Date},
    {QStringLiteral("xfdh"), QStringLiteral("消费单号")},
    {QStringLiteral("xfje"), QStringLiteral("消费金额"), Kind::Money, true},
    {QStringLiteral("membername"), QStringLiteral("会员")},
    {QStringLiteral("actor"), QStringLiteral("操作员")},
};

const mc::ui::QueryColumns lineColumns = {
    {QStringLiteral("spname"), QStringLiteral("商品名称")},
    {QStringLiteral("spnum"), QStringLiteral("数量"), Kind::Count},
    {QStringLiteral("spjsjg"), QStringLiteral("单价"), Kind::Money},
    {QStringLiteral("spzj"), QStringLiteral("总价"), Kind::Money, true},
    {QStringLiteral("ygname"), QStringLiteral("服务员")},
    {QStringLiteral("fwclass"), QStringLiteral("服务类型")},
    {QStringLiteral("ygtc"), QStringLiteral("员工提成"), Kind::Money},
    {QStringLiteral("isfwxsp"), QStringLiteral("服务类商品"), Kind::Bool},
    {QStringLiteral("xfjf"), QStringLiteral("积分"), Kind::Count, true},
    {QStringLiteral("istjsp"), QStringLiteral("不积分"), Kind::Bool},
    {QStringLiteral("pid"), {}, Kind::Count, false, true},
};

// The detail box: caption and the list's column, in the box's order.
struct Detail {
    const char* caption;
    const char* column;
    Kind kind;
};
// showVoucher fills details_ by index in this same order. detailBox appends one edit per entry and
// then the staff edit, so details_.last() is always the staff.
const Detail detailFields[] = {
    {"日期", "skdate", Kind::Date},       {"会员编号", "memberno", Kind::Text}, {"消费单号", "xfdh", Kind::Text},
    {"会员姓名", "membername", Kind::Text}, {"消费方式", "zmfs", Kind::Text},     {"收款方式", "jkfs", Kind::Text},
    {"消费金额", "sjxfje", Kind::Money},  {"抵扣金额", "bcdkje", Kind::Money},  {"其他优惠", "otyh", Kind::Money},
    {"折扣金额", "zkhje", Kind::Money},   {"折扣方式", "zkfs", Kind::Text},     {"默认折扣率", "mrzkl", Kind::Count},
    {"其他收费", "otsk", Kind::Money},    {"实际消费", "xfje", Kind::Money},    {"本次获得积分", "bcxfjf", Kind::Count},
};

// Null or invalid values show as empty text. Count goes through QString::number on a double, so
// 3.0 shows as "3". Money shows two decimals.
QString shown(const QVariant& value, Kind kind)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case Kind::Money:
        return mc::Money::fromDouble(value.toDouble()).text(2);
    case Kind::Date:
        return mc::db::toDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Kind::Count:
        return QString::number(value.toDouble());
    default:
        return value.toString();
    }
}

}  // namespace

// The order is fixed: detailBox, linesBox and the buttons create every widget that setCorrecting
// touches, and filterBar creates what queryClick reads.
Tfrmxfcx::Tfrmxfcx(QSqlDatabase db, mc::devices::CardReader& reader, QWidget* parent)
    : MdiChild("frmxfcx", QStringLiteral("消费查询"), voucherHelpContext, parent), db_(std::move(db)),
      reader_(reader), vouchers_(new mc::ui::QueryView("voucherGrid", voucherColumns, this)),
      lines_(new mc::ui::QueryView("lineGrid", lineColumns, this))
{
    setOpensMaximised(true);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(vouchers_);
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(detailBox());
    rightLayout->addWidget(linesBox(), 1);
    split->addWidget(right);
    split->setStretchFactor(1, 2);
    split->setSizes({470, 800});

    print_ = mc::namedButton(this, QStringLiteral("打印结算单"), "btnPrint");
    correct_ = mc::namedButton(this, QStringLiteral("修改"), "btnCorrect");
    void_ = mc::namedButton(this, QStringLiteral("作废单据"), "btnVoid");
    save_ = mc::namedButton(this, QStringLiteral("保存"), "btnSave");
    connect(print_, &QPushButton::clicked, this, &Tfrmxfcx::printClick);
    connect(correct_, &QPushButton::clicked, this, &Tfrmxfcx::correctClick);
    connect(void_, &QPushButton::clicked, this, &Tfrmxfcx::voidClick);
    connect(save_, &QPushButton::clicked, this, &Tfrmxfcx::saveClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filterBar());
    layout->addWidget(split, 1);
    layout->addLayout(mc::leftRow({print_, correct_, void_, save_}));

    connect(vouchers_, &mc::ui::QueryView::loaded, this, &Tfrmxfcx::showVoucher);
    // The kit reads the chosen row from the selection, so follow the selection, not the cursor.
    connect(vouchers_->grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showVoucher(); });
    connect(lines_->grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showLineEdits(); });
    // Starts outside correcting mode: 保存 and the edits are off, and 修改, 作废单据 and 打印结算单 are on.
    setCorrecting(false);
    queryClick();
}

QWidget* Tfrmxfcx::filterBar()
{
    auto* bar = new QWidget(this);
    const QDate today = QDate::currentDate();
    from_ = new QDateEdit(today, bar);
    to_ = new QDateEdit(today, bar);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    from_->setObjectName(QStringLiteral("from"));
    to_->setObjectName(QStringLiteral("to"));
    memberno_ = mc::ui::namedEdit(bar, "memberno");
    name_ = mc::ui::namedEdit(bar, "membername");
    auto* pickMember = mc::namedButton(bar, QStringLiteral("..."), "btnPickMember");
    auto* byName = new QRadioButton(QStringLiteral("按汉字"), bar);
    byPinyin_ = new QRadioButton(QStringLiteral("按拼音码"), bar);
    byPinyin_->setObjectName(QStringLiteral("byPinyin"));
    byName->setChecked(true);
    branch_ = new QComboBox(bar);
    branch_->setObjectName(QStringLiteral("fdh"));
    // The blank first item is the starting choice and is passed on as an empty branch.
    branch_->addItem(QString());
    branch_->addItems(branchNames(db_));
    auto* query = mc::namedButton(bar, QStringLiteral("查询"), "btnQuery");

    auto* row = new QHBoxLayout(bar);
    row->addWidget(new QLabel(QStringLiteral("查询日期"), bar));
    row->addWidget(from_);
    row->addWidget(new QLabel(QStringLiteral("至"), bar));
    row->addWidget(to_);
    row->addWidget(new QLabel(QStringLiteral("会员编号"), bar));
    row->addWidget(memberno_);
    row->addWidget(pickMember);
    row->addWidget(new QLabel(QStringLiteral("会员姓名"), bar));
    row->addWidget(name_);
    row->addWidget(byName);
    row->addWidget(byPinyin_);
    row->addWidget(new QLabel(QStringLiteral("分店"), bar));
    row->addWidget(branch_);
    row->addWidget(query);
    row->addStretch();
    connect(query, &QPushButton::clicked, this, &Tfrmxfcx::queryClick);
    // The picker only fills the member number. Nothing is listed until 查询 is pressed.
    connect(pickMember, &QPushButton::clicked, this, [this] {
        Tfrmhyxz picker(db_, this);
        picker.exec();
        if (picker.picked())
            memberno_->setText(picker.picked()->memberno);
    });
    return bar;
}

QWidget* Tfrmxfcx::detailBox()
{
    auto* box = new QGroupBox(QStringLiteral("消费详细信息"), this);
    auto* grid = new QGridLayout(box);
    int at = 0;
    for (const Detail& d : detailFields) {
        auto* edit = mc::ui::namedEdit(box, d.column);
        edit->setReadOnly(true);
        details_ << edit;
        // Three fields per row, with label and edit in column pairs. The fifteen fields fill rows
        // 0 to 4, the staff goes at row 5 column 0, and the note spans row 6.
        grid->addWidget(new QLabel(QString::fromUtf8(d.caption), box), at / 3, (at % 3) * 2);
        grid->addWidget(edit, at / 3, (at % 3) * 2 + 1);
        ++at;
    }
    auto* staff = mc::ui::namedEdit(box, "ygname");
    staff->setReadOnly(true);
    details_ << staff;
    voucherStaff_ = mc::namedButton(box, QStringLiteral("..."), "btnVoucherStaff");
    auto* staffRow = new QHBoxLayout;
    staffRow->addWidget(staff);
    staffRow->addWidget(voucherStaff_);
    grid->addWidget(new QLabel(QStringLiteral("服务员"), box), at / 3, (at % 3) * 2);
    grid->addLayout(staffRow, at / 3, (at % 3) * 2 + 1);
    grid->addWidget(mc::ui::redNote(QStringLiteral("注:计次卡消费无法作废"), box), at / 3 + 1, 0, 1, 6);
    connect(voucherStaff_, &QPushButton::clicked, this, [this] {
        if (const auto picked = Tfrmygxz::pick(db_, this))
            setVoucherStaff(picked->ygid);
    });
    return box;
}

QWidget* Tfrmxfcx::linesBox()
{
    auto* box = new QGroupBox(QStringLiteral("商品信息"), this);
    lineStaff_ = mc::namedButton(box, QStringLiteral("选择服务员"), "btnLineStaff");
    fwclass_ = new QComboBox(box);
    fwclass_->setObjectName(QStringLiteral("fwclass"));
    fwclass_->addItems(serviceTypeNames(db_));
    ygtc_ = mc::ui::moneyEdit(box, "ygtc");
    auto* edits = new QHBoxLayout;
    edits->addWidget(lineStaff_);
    edits->addWidget(new QLabel(QStringLiteral("服务类型"), box));
    edits->addWidget(fwclass_);
    edits->addWidget(new QLabel(QStringLiteral("员工提成"), box));
    edits->addWidget(ygtc_);
    edits->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(lines_, 1);
    layout->addLayout(edits);
    connect(lineStaff_, &QPushButton::clicked, this, [this] {
        if (const auto staff = Tfrmygxz::pick(db_, this))
            setLineStaff(staff->ygid);
    });
    // Writes the chosen type for the selected line. correct() ignores it outside correcting mode.
    connect(fwclass_, &QComboBox::activated, this, [this] {
        correct(std::nullopt, std::nullopt, fwclass_->currentText(), std::nullopt);
    });
    connect(ygtc_, &QLineEdit::editingFinished, this, [this] {
        const std::optional<mc::Money> typed = mc::ui::moneyOf(ygtc_);
        // Writes only when the text parses and differs from the stored commission, so leaving the
        // box unchanged writes nothing.
        if (correcting_ && typed && *typed != mc::Money::fromDouble(lines_->selected(QStringLiteral("ygtc")).toDouble()))
            correct(std::nullopt, std::nullopt, std::nullopt, typed);
    });
    return box;
}

QString Tfrmxfcx::currentXfdh() const
{
    return vouchers_->selected(QStringLiteral("xfdh")).toString();
}

void Tfrmxfcx::queryClick()
{
    VoucherFilter f;
    f.from = from_->date();
    f.to = to_->date();
    // The typed number is replaced by its full form before filtering, so "1" becomes 00000001.
    memberno_->setText(searchedMemberNo(memberno_->text()));
    f.memberno = memberno_->text();
    f.name = name_->text();
    f.byPinyin = byPinyin_->isChecked();
    f.branch = branch_->currentText();
    try {
        // On a database error the warning shows and the list keeps its previous rows.
        vouchers_->load(voucherList(db_, f));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    if (vouchers_->rowCount() > 0)
        vouchers_->grid()->selectRow(0);
    // Called directly so the details and lines follow the list, even when it is empty and no
    // selection changes.
    showVoucher();
}

void Tfrmxfcx::showVoucher()
{
    // With no selected voucher, every detail edit is cleared.
    const bool any = !currentXfdh().isEmpty();
    int at = 0;
    for (const Detail& d : detailFields)
        details_[at++]->setText(any ? shown(vouchers_->selected(QString::fromUtf8(d.column)), d.kind) : QString());
    details_.last()->setText(any ? vouchers_->selected(QStringLiteral("ygname")).toString() : QString());
    try {
        lines_->load(voucherLines(db_, currentXfdh()));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    if (lines_->rowCount() > 0)
        lines_->grid()->selectRow(0);
    showLineEdits();
}

void Tfrmxfcx::showLineEdits()
{
    // findText returns -1 for a type not in the list, which leaves the combo with no current item.
    fwclass_->setCurrentIndex(fwclass_->findText(lines_->selected(QStringLiteral("fwclass")).toString()));
    const QVariant ygtc = lines_->selected(QStringLiteral("ygtc"));
    // With no selected line, the commission box is emptied.
    ygtc_->setText(ygtc.isValid() ? mc::Money::fromDouble(ygtc.toDouble()).text(2) : QString());
}

void Tfrmxfcx::setCorrecting(bool on)
{
    correcting_ = on;
    save_->setEnabled(on);
    voucherStaff_->setEnabled(on);
    lineStaff_->setEnabled(on);
    fwclass_->setEnabled(on);
    ygtc_->setReadOnly(!on);
    correct_->setEnabled(!on);
    void_->setEnabled(!on);
    print_->setEnabled(!on);
}

void Tfrmxfcx::correctClick()
{
    if (currentXfdh().isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请先选择单据"));
        return;
    }
    setCorrecting(true);
}

void Tfrmxfcx::saveClick()
{
    // Each change was written when it was made; what the ygtc box holds goes now.
    if (ygtc_->hasFocus())
        ygtc_->clearFocus();
    setCorrecting(false);
}

void Tfrmxfcx::setLineStaff(const QString& ygid)
{
    correct(std::nullopt, ygid, std::nullopt, std::nullopt);
}

void Tfrmxfcx::setVoucherStaff(const QString& ygid)
{
    correct(ygid, std::nullopt, std::nullopt, std::nullopt);
}

void Tfrmxfcx::correct(const std::optional<QString>& voucherStaff, const std::optional<QString>& lineStaff,
                       const std::optional<QString>& fwclass, const std::optional<mc::Money>& ygtc)
{
    // Outside correcting mode no change is written.
    if (!correcting_)
        return;
    VoucherCorrection c;
    c.xfdh = currentXfdh();
    c.ygid = voucherStaff;
    const int line = lines_->selected(QStringLiteral("pid")).toInt();
    if (lineStaff || fwclass || ygtc) {
        // Line changes need a selected line; toInt gives 0 when there is none. A change to the
        // voucher's staff alone does not need one.
        if (line == 0)
            return;
        c.lines = {{line, lineStaff, fwclass, ygtc}};
    }
    if (!showResult(correctVoucher(db_, c, mc::Session::current())))
        return;
    // The list keeps the voucher as it was read; its staff shows as corrected.
    if (voucherStaff)
        details_.last()->setText(
            mc::db::scalar(db_, QStringLiteral("select ygname from gsyg where ygid = ?"), {*voucherStaff}).toString());
    lines_->load(voucherLines(db_, c.xfdh));
    // Reselects the same line, so the edits below stay on the line just changed.
    lines_->select(QStringLiteral("pid"), line);
    showLineEdits();
}

void Tfrmxfcx::voidClick()
{
    // A refused plan shows its message without asking the question.
    const mc::Result<VoidPlan> plan = planVoid(db_, currentXfdh(), mc::cardMode);
    if (!showResult(plan))
        return;
    // The void itself runs only after the answer to the confirmation.
    confirmThen(QStringLiteral("确认作废当前单据?作废后将不能恢复."), [this] { voidVoucher(); });
}

void Tfrmxfcx::voidVoucher()
{
    // Planned again after the answer, so the void follows the voucher as it stands now.
    const mc::Result<VoidPlan> plan = planVoid(db_, currentXfdh(), mc::cardMode);
    if (!showResult(plan))
        return;
    VoidInput in{plan.value.xfdh, mc::cardMode, std::nullopt};
    std::optional<int> port;
    // The card is read before the void begins; without it nothing is voided.
    if (plan.value.readsCard) {
        // Cleared first, so a number left over from an earlier read cannot pass for this one.
        mc::pickedNumber.clear();
        mc::readCardBalance.clear();
        Tfrmreadcard dialog(reader_, this);
        if (dialog.exec() != QDialog::Accepted || mc::pickedNumber.isEmpty()) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("没有读到会员卡，单据没有作废"));
            return;
        }
        // A balance that does not parse is taken as zero.
        in.icCard = CardRead{mc::pickedNumber, mc::Money::parse(mc::readCardBalance).value_or(mc::Money())};
        // Without a port nothing is voided. port is set on every path where the card writer below
        // is used.
        port = readerPortOrReport(this);
        if (!port)
            return;
    }
    const auto machine = mc::devices::loadMachineSettings(db_);
    // Dereferences port, so it is passed to the void only when readsCard is true. Its failure text
    // is the problem the writer reports.
    const CardWriter writeCard = [&](const CardWrite& w) -> mc::Done {
        mc::devices::IcCardData card;
        card.cardNumber = w.cardNumber;
        card.kindText = storedValueCard;
        card.classCode = w.classCode;
        card.value = w.balance.toDouble();
        mc::devices::IcCardWriter writer(reader_, *port, mc::devices::systemPsc(machine.jmmm), card);
        QString problem;
        const bool written =
            writer.run({[] { return false; }, [&](const QString& m) { problem = m; }, [](const QString&) {}});
        return written ? mc::Done::success() : mc::Done::failure(problem);
    };
    // Nothing is said after a void; the voucher stays listed until the next 查询.
    showResult(mc::sales::voidVoucher(db_, in, mc::Session::current(), plan.value.readsCard ? writeCard : CardWriter{}));
}

void Tfrmxfcx::printClick()
{
    const QString xfdh = currentXfdh();
    if (xfdh.isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("请先选择单据"));
        return;
    }
    const mc::receipts::ReceiptSettings settings = mc::receipts::receiptSettings(mc::settings);
    try {
        // printerKind 1 prints a POS receipt. Any other kind goes to the hyxf report template.
        if (settings.printerKind == 1) {
            const auto body = voucherReceiptBody(db_, xfdh, mc::Session::current());
            if (!showResult(body))
                return;
            if (const QString error = mc::receipts::printPosReceipt(settings, body.value); !error.isEmpty())
                QMessageBox::information(this, windowTitle(), error);
            return;
        }
        // An ordinary printer always shows the reprint in the preview first.
        mc::reports::Report report;
        report.load(mc::reports::templatePath(mc::appPath, QStringLiteral("hyxf")));
        VoucherPrintSources sources = voucherPrintSources(db_, xfdh);
        // The voucher, its lines and its member are bound to the report's three sources.
        report.bind(mc::reports::printSource, sources.voucher);
        report.bind(mc::reports::otherSource, sources.lines);
        report.bind(mc::reports::tempSource, sources.member);
        mc::reports::previewReport(report, this);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

namespace mc::sales {

void registerVoucherWindows()
{
    // 系统管理 › 消费单据修改
    registerWindow(QStringLiteral("D3"), WindowEntry::Kind::Child, [](QWidget* parent) -> QWidget* {
        // Opens on the account connection with the library's card reader, as a child window under
        // the entry D3.
        return new Tfrmxfcx(QSqlDatabase::database(db::accountConnection), devices::libraryReader(), parent);
    });
}

}  // namespace mc::sales
