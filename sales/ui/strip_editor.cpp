/*
 * Implements the one-row-at-a-time list editor. refresh() reloads rows() into a read-only grid,
 * and add or edit calls the subclass's startRow before switching to editing. setEditing flips the
 * buttons, the grid and the fields together. A save refreshes only when saveRow accepts, deleting
 * asks first, and closing while editing offers to save, staying open if that save is refused.
 */
#include "strip_editor.h"

#include "dialog_layout.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

void showRows(QTableWidget* grid, const QList<QStringList>& rows)
{
    // The row count is set first; texts past the grid's columnCount are skipped.
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < grid->columnCount(); ++c) {
            auto* cell = new QTableWidgetItem(rows.at(r).at(c));
            // The editable flag is cleared on each cell, so changes go only through the fields
            // area.
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, cell);
        }
}

StripEditor::StripEditor(const char* objectName, const QString& caption, int helpContext, const QStringList& titles,
                         const QString& editCaption, QWidget* parent)
    : EntryDialog(objectName, caption, helpContext, parent),
      grid_(new QTableWidget(0, int(titles.size()), this)),
      fields_(new QVBoxLayout),
      add_(mc::namedButton(this, QStringLiteral("增加"), "btnAdd")),
      edit_(mc::namedButton(this, editCaption, "btnEdit")),
      delete_(mc::namedButton(this, QStringLiteral("删除"), "btnDelete")),
      save_(mc::namedButton(this, QStringLiteral("保存"), "btnSave"))
{
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setHorizontalHeaderLabels(titles);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    auto* refreshButton = mc::namedButton(this, QStringLiteral("刷新"), "btnRefresh");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    auto* body = new QVBoxLayout;
    body->addWidget(grid_, 1);
    body->addLayout(fields_);
    mc::layoutWithButtons(this, body, {add_, edit_, delete_, save_, refreshButton, close}, 1);

    connect(add_, &QPushButton::clicked, this, &StripEditor::addClick);
    connect(edit_, &QPushButton::clicked, this, &StripEditor::editClick);
    connect(delete_, &QPushButton::clicked, this, &StripEditor::deleteClick);
    connect(save_, &QPushButton::clicked, this, &StripEditor::saveClick);
    connect(refreshButton, &QPushButton::clicked, this, &StripEditor::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void StripEditor::refresh()
{
    // Editing is switched off before reloading, so any unsaved fields are dropped and the buttons
    // return to browse mode.
    setEditing(false);
    showRows(grid_, rows());
}

void StripEditor::setEditing(bool on)
{
    editing_ = on;
    add_->setEnabled(!on);
    edit_->setEnabled(!on);
    delete_->setEnabled(!on);
    save_->setEnabled(on);
    // The grid is disabled while editing, so the current row cannot change under the row being
    // edited.
    grid_->setEnabled(!on);
    enableFields(on);
}

void StripEditor::addClick()
{
    // -1 tells startRow to fill the fields for a new row.
    startRow(-1);
    setEditing(true);
}

void StripEditor::editClick()
{
    const int row = grid_->currentRow();
    // With no current row there is nothing to edit, and editing mode is not entered.
    if (row < 0)
        return;
    startRow(row);
    setEditing(true);
}

void StripEditor::saveClick()
{
    // After a refused saveRow the dialog stays in editing mode so the fields can be corrected;
    // only a successful save reloads.
    if (editing_ && saveRow())
        refresh();
}

void StripEditor::deleteClick()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    // The row is deleted and the grid reloaded only if the operator confirms.
    confirmThen(QStringLiteral("确认删除当前记录"), [&] {
        deleteRow(row);
        refresh();
    });
}

void StripEditor::done(int result)
{
    // Closing with a row being added or edited offers to save it first.
    if (editing_) {
        const auto answer = QMessageBox::question(this, windowTitle(), QStringLiteral("目前有未保存的纪录,是否保存后退出?"));
        // Yes saves first, and a refused save keeps the dialog open. Any other answer drops the
        // edit and closes.
        if (answer == QMessageBox::Yes && !saveRow())
            return;
        setEditing(false);
    }
    EntryDialog::done(result);
}
