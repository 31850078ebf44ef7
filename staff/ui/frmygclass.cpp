/*
 * Edits the staff types in a two-column grid of code and name, kept row for row in step with
 * types_. The grid is read-only until setEditing opens a row, and while that row is open only
 * saving is offered. saveClick writes the row through saveStaffType and then reloads, which
 * returns the grid to read-only. Closing with a row still open asks whether to save first.
 */
#include "frmygclass.h"

#include "dialog_layout.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

using namespace mc::staff;

namespace {

constexpr int staffTypeHelpContext = 8;

// The code column takes letters and digits only.
class CodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Limits typed codes to at most ten ASCII letters or digits; the validator still
            // accepts an empty code.
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,10}")), line));
            line->setObjectName(QStringLiteral("yglbcode"));
        }
        return editor;
    }
};

}  // namespace

Tfrmygclass::Tfrmygclass(QSqlDatabase db, QWidget* parent)
    : EntryDialog("frmygclass", QStringLiteral("员工类别编辑"), staffTypeHelpContext, parent), db_(std::move(db)),
      grid_(new QTableWidget(0, 2, this)), add_(mc::namedButton(this, QStringLiteral("增加"), "btnAdd")),
      delete_(mc::namedButton(this, QStringLiteral("删除"), "btnDelete")),
      edit_(mc::namedButton(this, QStringLiteral("修改"), "btnEdit")),
      save_(mc::namedButton(this, QStringLiteral("保存"), "btnSave"))
{
    grid_->setObjectName(QStringLiteral("typeGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("员工类别代码"), QStringLiteral("员工类别")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setItemDelegateForColumn(0, new CodeDelegate(grid_));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* refresh = mc::namedButton(this, QStringLiteral("刷新"), "btnRefresh");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, grid_, {add_, delete_, edit_, save_, refresh, close});
    connect(add_, &QPushButton::clicked, this, &Tfrmygclass::addClick);
    connect(edit_, &QPushButton::clicked, this, &Tfrmygclass::editClick);
    connect(save_, &QPushButton::clicked, this, &Tfrmygclass::saveClick);
    connect(delete_, &QPushButton::clicked, this, &Tfrmygclass::deleteClick);
    connect(refresh, &QPushButton::clicked, this, &Tfrmygclass::reload);
    connect(close, &QPushButton::clicked, this, &Tfrmygclass::reject);
    resize(420, 400);
    reload();
}

void Tfrmygclass::reload()
{
    // Rebuilding from the database discards any unsaved row, including a blank one appended by
    // addClick.
    types_ = staffTypes(db_);
    grid_->setRowCount(0);
    for (const StaffType& t : types_) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        grid_->setItem(row, 0, new QTableWidgetItem(t.yglbcode));
        grid_->setItem(row, 1, new QTableWidgetItem(t.yglb));
    }
    setEditing(-1);
}

void Tfrmygclass::setEditing(int row)
{
    editing_ = row;
    // -1 is the read-only state, where add, edit and delete are offered; any row number turns on
    // every edit trigger and leaves only save enabled.
    grid_->setEditTriggers(row < 0 ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    save_->setEnabled(row >= 0);
    delete_->setEnabled(row < 0);
    edit_->setEnabled(row < 0);
    add_->setEnabled(row < 0);
    if (row >= 0) {
        grid_->setCurrentCell(row, 0);
        // Opens the code cell at once so typing starts there.
        grid_->editItem(grid_->item(row, 0));
    }
}

void Tfrmygclass::addClick()
{
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    grid_->setItem(row, 0, new QTableWidgetItem);
    grid_->setItem(row, 1, new QTableWidgetItem);
    // A blank StaffType keeps types_ the same length as the grid, so saveClick finds it at index
    // editing_.
    types_.append(StaffType{});
    setEditing(row);
}

void Tfrmygclass::editClick()
{
    if (grid_->currentRow() >= 0)
        setEditing(grid_->currentRow());
}

bool Tfrmygclass::saveClick()
{
    // With no row open there is nothing to save, and the call counts as success.
    if (editing_ < 0)
        return true;
    // Close an open cell editor so its text reaches the item.
    grid_->setCurrentIndex(QModelIndex());
    // value() yields a default StaffType if the index is past the list; otherwise the existing
    // row's other fields, such as pid, are carried into the save.
    StaffType t = types_.value(editing_);
    t.yglbcode = grid_->item(editing_, 0)->text();
    t.yglb = grid_->item(editing_, 1)->text();
    // A refused save leaves the row open for correction.
    if (!showResult(saveStaffType(db_, t, mc::Session::current())))
        return false;
    reload();
    return true;
}

void Tfrmygclass::deleteClick()
{
    const int row = grid_->currentRow();
    // Rows beyond types_ are ignored; the row number is captured for use once the deletion is
    // confirmed.
    if (row < 0 || row >= types_.size())
        return;
    confirmThen(QStringLiteral("确认删除当前记录"), [this, row] {
        if (showResult(deleteStaffType(db_, types_[row].pid, mc::Session::current())))
            reload();
    });
}

void Tfrmygclass::reject()
{
    if (editing_ >= 0) {
        const auto answer = QMessageBox::question(this, windowTitle(), QStringLiteral("目前有未保存的纪录,是否保存后退出?"));
        // Answering No closes and drops the open row; answering Yes closes only if the save
        // succeeds.
        if (answer == QMessageBox::Yes && !saveClick())
            return;
    }
    EntryDialog::reject();
}
