/*
 * Shows the company accounts in a three-column grid and lets one row at a time be added or changed
 * in place. Balances are displayed but never edited. load fills the grid from
 * mc::accounts::listAccounts and clears the edit state. setEditing unlocks the Name and Holder
 * cells of the row held in editing_ and sets the buttons. saveClick sends that row to addAccount
 * or changeAccount, depending on whether editingName_ is empty, and adding, deleting and closing
 * each check hasUnsaved first, so a pending row is saved or kept before anything else happens.
 */
#include "frmgszh.h"

#include "accounts.h"
#include "dialog_layout.h"
#include "session.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int accountsHelpContext = 5;
// Column indexes; their order matches the header labels set in the constructor.
enum Column { Name, Holder, Balance };

}  // namespace

Tfrmgszh::Tfrmgszh(QSqlDatabase db, QWidget* parent)
    : EntryDialog("frmgszh", QStringLiteral("帐户设置"), accountsHelpContext, parent), db_(std::move(db)),
      grid_(new QTableWidget(0, 3, this)), add_(mc::namedButton(this, QStringLiteral("增加"), "btnAdd")),
      delete_(mc::namedButton(this, QStringLiteral("删除"), "btnDelete")),
      edit_(mc::namedButton(this, QStringLiteral("修改"), "btnEdit")),
      save_(mc::namedButton(this, QStringLiteral("保存"), "btnSave"))
{
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("帐户名称"), QStringLiteral("开户人"), QStringLiteral("当前余额")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid starts read-only; setEditing opens one row when needed.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* refresh = mc::namedButton(this, QStringLiteral("刷新"), "btnRefresh");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mc::leftRow({add_, delete_, edit_, save_, refresh, close}));
    layout->addWidget(grid_);
    connect(add_, &QPushButton::clicked, this, &Tfrmgszh::addClick);
    connect(delete_, &QPushButton::clicked, this, &Tfrmgszh::deleteClick);
    connect(edit_, &QPushButton::clicked, this, &Tfrmgszh::editClick);
    connect(save_, &QPushButton::clicked, this, &Tfrmgszh::saveClick);
    connect(refresh, &QPushButton::clicked, this, &Tfrmgszh::refreshClick);
    connect(close, &QPushButton::clicked, this, &Tfrmgszh::reject);
    resize(520, 360);
    load();
}

// Rebuilds every row from the database, so any unsaved row or edit is discarded, then leaves edit
// mode.
void Tfrmgszh::load()
{
    grid_->setRowCount(0);
    for (const mc::accounts::Account& a : mc::accounts::listAccounts(db_)) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        grid_->setItem(row, Name, new QTableWidgetItem(a.zhname));
        grid_->setItem(row, Holder, new QTableWidgetItem(a.khr));
        auto* balance = new QTableWidgetItem(a.curye.text());
        balance->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(row, Balance, balance);
    }
    setEditing(-1);
}

// Row -1 means no row is editable. Cells without an item get an empty one, so their flags can be
// set and saveClick can read their text. Callers must set editingName_ first, because it decides
// the buttons: with nothing editing, all but Save are enabled; while adding (editingName_ empty),
// only Save is enabled; while changing, all are enabled.
void Tfrmgszh::setEditing(int row)
{
    editing_ = row;
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c : {Name, Holder}) {
            QTableWidgetItem* item = grid_->item(r, c);
            if (!item)
                grid_->setItem(r, c, item = new QTableWidgetItem);
            item->setFlags(r == row ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
        }
    // Edit triggers open for the whole grid, but only the chosen row carries the editable flag.
    grid_->setEditTriggers(row >= 0 ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    const bool adding = row >= 0 && editingName_.isEmpty();
    add_->setEnabled(row < 0 || !adding);
    delete_->setEnabled(!adding);
    edit_->setEnabled(!adding);
    save_->setEnabled(row >= 0);
}

void Tfrmgszh::addClick()
{
    // A refused save keeps the pending row and cancels the add.
    if (hasUnsaved() && !saveClick())
        return;
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    auto* balance = new QTableWidgetItem(mc::Money().text());
    // The new row shows the default Money text as its balance, locked like every balance.
    balance->setFlags(balance->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(row, Balance, balance);
    // An empty editingName_ marks the row as new, both for setEditing's buttons and for
    // saveClick's choice of addAccount.
    editingName_.clear();
    setEditing(row);
    grid_->setCurrentCell(row, Name);
    grid_->editItem(grid_->item(row, Name));
}

void Tfrmgszh::editClick()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    // The old name is kept because the Name cell itself may change, and changeAccount needs the
    // original to find the account.
    editingName_ = grid_->item(row, Name)->text();
    setEditing(row);
    grid_->editItem(grid_->item(row, Name));
}

bool Tfrmgszh::saveClick()
{
    // With nothing pending this counts as success, which lets addClick and reject go on.
    if (!hasUnsaved())
        return true;
    grid_->setCurrentCell(editing_, Balance);  // commits an open cell editor
    const mc::accounts::AccountInput in{grid_->item(editing_, Name)->text(), grid_->item(editing_, Holder)->text()};
    const mc::Session session = mc::Session::current();
    const mc::Done done = editingName_.isEmpty()
                              ? [&] {
                                    const auto added = mc::accounts::addAccount(db_, session, in);
                                    return added ? mc::Done::success() : mc::Done::failure(added.message);
                                }()
                              : mc::accounts::changeAccount(db_, session, editingName_, in);
    // Apart from that reload, editing_ stays set after a refusal, so hasUnsaved remains true.
    if (!done) {
        showResult(done);
        // A new row without a name is dropped; any other refusal leaves the row to correct.
        if (editingName_.isEmpty() && in.zhname.trimmed().isEmpty())
            load();
        return false;
    }
    load();
    return true;
}

void Tfrmgszh::deleteClick()
{
    const int row = grid_->currentRow();
    // No deletion is allowed while a row is being added or changed.
    if (row < 0 || hasUnsaved())
        return;
    const QString name = grid_->item(row, Name)->text();
    confirmThen(QStringLiteral("确认删除当前记录"), [&] {
        const mc::Done done = mc::accounts::deleteAccount(db_, mc::Session::current(), name);
        if (!done)
            showResult(done);
        // Reloads even after a refused delete, so the grid matches the database.
        load();
    });
}

void Tfrmgszh::refreshClick()
{
    load();
}

void Tfrmgszh::reject()
{
    // Answering No closes without saving; answering Yes closes only if the save is accepted.
    if (hasUnsaved()) {
        const auto answer = QMessageBox::question(this, windowTitle(), QStringLiteral("目前有未保存的纪录,是否保存后退出?"),
                                                  QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes && !saveClick())
            return;
    }
    EntryDialog::reject();
}
