/*
 * Runs the points exchange window and its gift picker. The window stays closed to entry until
 * newClick, called after the first show or from 新兑换, loads a member through startFor. setEntering
 * then turns controls on according to the mode. In gift mode lines_ holds the chosen gifts:
 * Tfrmdhspxz::chooseRow adds them through addGift, and showLines redraws them, with filling_
 * keeping lineEdited from reacting to its own writes. confirmClick checks the input, asks, runs
 * the exchange, may print a receipt, then reloads the member with entry closed.
 */
#include "frmjfdh.h"

#include "checkout_member_tab.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "gifts.h"
#include "member_prompt.h"
#include "pos_printer.h"
#include "receipt.h"
#include "settings_cache.h"
#include "strip_editor.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace mc::sales;

namespace {

constexpr int exchangeHelpContext = 14;
// Index of 兑换数量 among the five grid columns. It is the only cell showLines makes editable and the
// only column lineEdited accepts.
constexpr int quantityColumn = 3;

}  // namespace

Tfrmjfdh::Tfrmjfdh(QSqlDatabase db, mc::devices::CardReader& reader, QWidget* parent)
    : MdiChild("frmjfdh", QStringLiteral("积分兑换"), exchangeHelpContext, parent),
      db_(std::move(db)),
      reader_(reader),
      memberTab_(new CheckoutMemberTab(this)),
      points_(new QLabel(this)),
      rebate_(new QRadioButton(QStringLiteral("返利"), this)),
      goods_(new QRadioButton(QStringLiteral("兑换商品"), this)),
      dhje_(mc::ui::namedEdit(this, "dhje")),
      pick_(mc::namedButton(this, QStringLiteral("选择商品"), "btnPick")),
      deleteLine_(mc::namedButton(this, QStringLiteral("删除"), "btnDeleteLine")),
      grid_(new QTableWidget(0, 5, this)),
      totals_(new QLabel(this)),
      new_(mc::namedButton(this, QStringLiteral("新兑换"), "btnNew")),
      confirm_(mc::namedButton(this, QStringLiteral("确认"), "btnConfirm"))
{
    points_->setObjectName(QStringLiteral("points"));
    rebate_->setObjectName(QStringLiteral("modeRebate"));
    goods_->setObjectName(QStringLiteral("modeGoods"));
    totals_->setObjectName(QStringLiteral("totals"));
    grid_->setObjectName(QStringLiteral("lines"));
    dhje_->setReadOnly(true);
    auto* modes = new QButtonGroup(this);
    // The ids are not read: modeChanged asks the radio buttons themselves through mode().
    modes->addButton(rebate_, 1);
    modes->addButton(goods_, 2);
    rebate_->setChecked(true);

    grid_->setHorizontalHeaderLabels({QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("消耗积分"),
                                      QStringLiteral("兑换数量"), QStringLiteral("兑换总积分")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* box = new QGroupBox(QStringLiteral("积分兑换"), this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(mc::leftRow({new QLabel(QStringLiteral("兑换方式"), box), rebate_, goods_,
                                      new QLabel(QStringLiteral("当前积分"), box), points_}));
    boxLayout->addLayout(mc::leftRow({new QLabel(QStringLiteral("当前积分可返利金额"), box), dhje_}));
    boxLayout->addWidget(mc::ui::redNote(
        QStringLiteral("此处获得的返利计入会员卡内，消费时按会员卡的折扣方式设置类似。"), box));
    boxLayout->addLayout(mc::leftRow({pick_, deleteLine_}));
    boxLayout->addWidget(grid_, 1);
    boxLayout->addWidget(totals_);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(memberTab_, 3);
    top->addWidget(box, 4);
    layout->addLayout(top, 1);
    layout->addLayout(mc::buttonRow({new_, confirm_}));
    resize(980, 560);

    connect(new_, &QPushButton::clicked, this, &Tfrmjfdh::newClick);
    connect(confirm_, &QPushButton::clicked, this, &Tfrmjfdh::confirmClick);
    connect(pick_, &QPushButton::clicked, this, &Tfrmjfdh::pickClick);
    connect(deleteLine_, &QPushButton::clicked, this, &Tfrmjfdh::deleteLineClick);
    connect(modes, &QButtonGroup::idClicked, this, &Tfrmjfdh::modeChanged);
    connect(grid_, &QTableWidget::cellChanged, this, &Tfrmjfdh::lineEdited);
    // Until a member is loaded nothing but 新兑换 is usable, and the grid starts empty with zero
    // totals.
    setEntering(false);
    showLines();
}

void Tfrmjfdh::showEvent(QShowEvent* event)
{
    MdiChild::showEvent(event);
    // Without this guard every later show, such as restoring the MDI child, would ask for a card
    // again.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The card is asked for once the window has settled.
    QTimer::singleShot(100, this, &Tfrmjfdh::newClick);
}

// Anything other than a checked 兑换商品 counts as rebate, which is also the button checked at
// construction.
ExchangeMode Tfrmjfdh::mode() const
{
    return goods_->isChecked() ? ExchangeMode::Goods : ExchangeMode::Rebate;
}

// Modes can only be switched while entering a loaded member whose modeLocked is false. Gift lines
// can be picked, deleted and edited only in goods mode, and the rebate amount is enabled only in
// rebate mode.
void Tfrmjfdh::setEntering(bool on)
{
    new_->setEnabled(!on);
    confirm_->setEnabled(on);
    const bool locked = !on || !member_ || member_->modeLocked;
    rebate_->setEnabled(!locked);
    goods_->setEnabled(!locked);
    const bool goods = on && mode() == ExchangeMode::Goods;
    pick_->setEnabled(goods);
    deleteLine_->setEnabled(goods);
    grid_->setEditTriggers(goods ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    dhje_->setEnabled(on && !goods);
}

void Tfrmjfdh::newClick()
{
    if (const std::optional<MemberKey> key = askForMember(db_, reader_, this))
        startFor(key->card, key->memberno);
}

// The previous member and lines are dropped before loading, so a refused card leaves the window
// empty with entry closed, not showing the old member.
bool Tfrmjfdh::startFor(const QString& card, const QString& memberno)
{
    const auto loaded = loadExchangeMember(db_, card, memberno, QDate::currentDate());
    member_.reset();
    lines_.clear();
    if (!loaded.ok) {
        setEntering(false);
        showLines();
        return showResult(loaded);
    }
    member_ = loaded.value;
    memberTab_->showMember(FoundMember{member_->row, member_->classname, member_->cardname}, {});
    points_->setText(QString::number(member_->points));
    mc::ui::setMoney(dhje_, member_->rebate);
    (member_->startMode == ExchangeMode::Goods ? goods_ : rebate_)->setChecked(true);
    setEntering(true);
    showLines();
    grid_->setFocus();
    return true;
}

// Switching mode keeps lines_. confirmClick sends them only when the mode is goods.
void Tfrmjfdh::modeChanged()
{
    setEntering(member_.has_value());
    grid_->setFocus();
}

// Each pick appends a new line with quantity 1, even for a gift already listed. Picking the same
// gift twice gives two lines, not quantity 2.
void Tfrmjfdh::addGift(const QString& spno, const QString& spname, int dhjf)
{
    if (!member_ || mode() != ExchangeMode::Goods)
        return;
    lines_.append({spno, spname, dhjf, 1});
    showLines();
}

// Only code and quantity leave the window; name and points per unit stay here for display and
// totals.
QList<ExchangeLine> Tfrmjfdh::lines() const
{
    QList<ExchangeLine> out;
    for (const Line& l : lines_)
        out.append({l.spno, l.spnum});
    return out;
}

void Tfrmjfdh::showLines()
{
    // Writing cells fires cellChanged; filling_ makes lineEdited ignore those writes.
    filling_ = true;
    QList<QStringList> rows;
    int count = 0, total = 0;
    for (const Line& l : lines_) {
        rows << QStringList{l.spno, l.spname, QString::number(l.spjf), QString::number(l.spnum),
                            QString::number(l.spnum * l.spjf)};
        // For lines of 50 points × 2 and 30 points × 1, the totals read count 3 and total 130.
        count += l.spnum;
        total += l.spnum * l.spjf;
    }
    showRows(grid_, rows);
    // Only the quantity is typed into.
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (QTableWidgetItem* cell = grid_->item(r, quantityColumn))
            cell->setFlags(cell->flags() | Qt::ItemIsEditable);
    totals_->setText(QStringLiteral("合计  兑换数量 %1  兑换总积分 %2").arg(count).arg(total));
    filling_ = false;
}

void Tfrmjfdh::lineEdited(int row, int column)
{
    // The row check skips cells beyond lines_, so grid row r always maps to lines_[r], the order
    // showLines writes in.
    if (filling_ || column != quantityColumn || row >= lines_.size())
        return;
    bool whole = false;
    const int n = grid_->item(row, column)->text().toInt(&whole);
    // Text toInt cannot read leaves the old quantity, and the redraw puts the old number back into
    // the cell.
    if (whole)
        lines_[row].spnum = n;
    // Deferred, so the grid is not rebuilt while its cellChanged signal is still being delivered;
    // the redraw also refreshes the line total and the totals label.
    QTimer::singleShot(0, this, &Tfrmjfdh::showLines);
}

void Tfrmjfdh::pickClick()
{
    // picker_ is a QPointer and WA_DeleteOnClose deletes the dialog when it closes, so the pointer
    // turns null. The next click builds a new picker, which reads the gift choices again.
    if (!picker_) {
        picker_ = new Tfrmdhspxz(db_, this);
        picker_->setAttribute(Qt::WA_DeleteOnClose);
    }
    picker_->show();
    picker_->raise();
}

void Tfrmjfdh::deleteLineClick()
{
    const int row = grid_->currentRow();
    // No current row gives -1, and a row past lines_ cannot be removed either.
    if (row < 0 || row >= lines_.size())
        return;
    confirmThen(QStringLiteral("确认删除该已选择的商品吗?"), [&] {
        lines_.removeAt(row);
        showLines();
    });
}

void Tfrmjfdh::confirmClick()
{
    if (!member_)
        return;
    ExchangeInput in;
    in.memberno = member_->row.value(QStringLiteral("memberno")).toString();
    in.mode = mode();
    if (in.mode == ExchangeMode::Goods)
        in.lines = lines();
    // The points as displayed go with the input, so the check sees what the operator saw.
    in.pointsShown = member_->points;
    // One session is used for both the check and the exchange.
    const mc::Session session = mc::Session::current();
    // Checked before asking, so a refused exchange never reaches the confirmation prompt.
    if (!showResult(checkExchange(db_, in, session)))
        return;
    confirmThen(QStringLiteral("确认当前积分兑换吗?"), [&] {
        const auto done = exchangePoints(db_, in, session);
        if (!showResult(done))
            return;
        // A failed print is only reported; the exchange has already been saved.
        if (mc::settings.xfdyxp && mc::settings.receiptPrinterKind == 1) {
            const QString error = mc::receipts::printPosReceipt(mc::receipts::receiptSettings(mc::settings),
                                                                exchangeReceiptBody(done.value, session));
            if (!error.isEmpty())
                QMessageBox::information(this, windowTitle(), error);
        }
        // The member as the exchange left it, with entry closed until the next 新兑换.
        const QString memberno = in.memberno;
        // Reloaded by member number with an empty card, so the points and rebate shown come fresh
        // from the database.
        startFor({}, memberno);
        lines_.clear();
        showLines();
        setEntering(false);
    });
}

// ---- the gift picker -----------------------------------------------------------------------------

Tfrmdhspxz::Tfrmdhspxz(QSqlDatabase db, Tfrmjfdh* exchange)
    : QDialog(exchange), exchange_(exchange), gifts_(giftChoices(db)), grid_(new QTableWidget(0, 4, this))
{
    // The picker is separate from the exchange window and stays open after a choice, so several
    // gifts can be added in turn.
    setObjectName(QStringLiteral("frmdhspxz"));
    setWindowTitle(QStringLiteral("积分商品选择"));
    grid_->setObjectName(QStringLiteral("gifts"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("商品代码"), QStringLiteral("商品名"), QStringLiteral("兑换积分"), QStringLiteral("库存")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    QList<QStringList> rows;
    // Rows are written in gifts_ order, so a grid row index is also an index into gifts_. The list
    // is read once, when the picker is built.
    for (const GiftChoice& g : gifts_)
        rows << QStringList{g.spno, g.spname, QString::number(g.dhjf), QString::number(g.kcsl)};
    showRows(grid_, rows);
    auto* choose = mc::namedButton(this, QStringLiteral("选择"), "btnChoose");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, grid_, {choose, close});
    resize(460, 360);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseRow(row); });
    connect(choose, &QPushButton::clicked, this, [this] { chooseRow(grid_->currentRow()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void Tfrmdhspxz::chooseRow(int row)
{
    // currentRow is -1 when nothing is selected, and that returns here.
    if (row < 0 || row >= gifts_.size())
        return;
    const GiftChoice& g = gifts_.at(row);
    exchange_->addGift(g.spno, g.spname, g.dhjf);
}
