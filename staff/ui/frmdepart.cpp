/*
 * Shows the department tree for upkeep or for picking one department. The add, rename and delete
 * handlers pass the selected node's code to the mc::staff department functions with the current
 * session. After each success, reload rebuilds the whole tree and reselects the affected code. In
 * Picker mode a double-click stores the department and accepts the dialog; in Maintenance mode it
 * opens the rename box.
 */
#include "frmdepart.h"

#include "department_tree.h"
#include "dialog_layout.h"
#include "utils/namecode.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace mc::staff;

namespace {

constexpr int departmentHelpContext = 7;
const QString noSelection = QStringLiteral("请先选择要操作的部门");

}  // namespace

Tfrmdepart::Tfrmdepart(QSqlDatabase db, Mode mode, QWidget* parent)
    : EntryDialog("frmdepart", QStringLiteral("部门设置"), departmentHelpContext, parent), db_(std::move(db)), mode_(mode),
      tree_(new QTreeWidget(this))
{
    tree_->setObjectName(QStringLiteral("depTree"));
    tree_->setHeaderHidden(true);
    auto* sibling = mc::namedButton(this, QStringLiteral("增同级"), "btnAddSibling");
    auto* child = mc::namedButton(this, QStringLiteral("增子级"), "btnAddChild");
    auto* edit = mc::namedButton(this, QStringLiteral("编辑"), "btnEdit");
    auto* remove = mc::namedButton(this, QStringLiteral("删除"), "btnDelete");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, tree_, {sibling, child, edit, remove, close});
    connect(sibling, &QPushButton::clicked, this, [this] { askName(Placement::Sibling); });
    connect(child, &QPushButton::clicked, this, [this] { askName(Placement::Child); });
    connect(edit, &QPushButton::clicked, this, &Tfrmdepart::editClick);
    connect(remove, &QPushButton::clicked, this, &Tfrmdepart::deleteSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &Tfrmdepart::nodeChosen);
    resize(420, 480);
    reload();
}

std::optional<Department> Tfrmdepart::pick(const QSqlDatabase& db, QWidget* parent)
{
    // Runs modally; picked_ is only set by nodeChosen, so closing with the close button returns
    // nothing.
    Tfrmdepart picker(db, Mode::Picker, parent);
    picker.exec();
    return picker.picked_;
}

void Tfrmdepart::reload(const QString& selectCode)
{
    // No root text is given, so every node carries a department code.
    mc::staff::ui::fillDepartmentTree(tree_, departments(db_));
    // An empty selectCode leaves no current item, as after a deletion.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (!selectCode.isEmpty() && (*it)->data(0, mc::staff::ui::codeRole).toString() == selectCode)
            tree_->setCurrentItem(*it);
}

QString Tfrmdepart::selectedCode() const
{
    const QTreeWidgetItem* node = tree_->currentItem();
    return node ? node->data(0, mc::staff::ui::codeRole).toString() : QString();
}

void Tfrmdepart::askName(Placement placement)
{
    // A sibling may be added with nothing selected, which passes an empty code on; a child needs
    // its parent selected.
    if (placement == Placement::Child && selectedCode().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), noSelection);
        return;
    }
    const QString caption = placement == Placement::Sibling ? QStringLiteral("部门") : QStringLiteral("部门名称");
    const QString name = QInputDialog::getText(this, caption, QStringLiteral("请输入部门名称")).trimmed();
    if (!name.isEmpty())
        addDepartment(placement, name);
}

void Tfrmdepart::addDepartment(Placement placement, const QString& name)
{
    const auto added = mc::staff::addDepartment(db_, name, selectedCode(), placement, mc::Session::current());
    // Reloading with the new code selects the node just added.
    if (showResult(added))
        reload(added.value.code);
}

void Tfrmdepart::editClick()
{
    const QTreeWidgetItem* node = tree_->currentItem();
    if (!node) {
        QMessageBox::warning(this, windowTitle(), noSelection);
        return;
    }
    bool ok = false;
    // The box is prefilled from the node's name[code] text through mc::getnamepart; the name is
    // passed on untrimmed.
    const QString name = QInputDialog::getText(this, QStringLiteral("部门名称"), QStringLiteral("请输入部门名称"),
                                               QLineEdit::Normal, mc::getnamepart(node->text(0)), &ok);
    // ok is false when the box is cancelled, and a blank name is ignored.
    if (ok && !name.trimmed().isEmpty())
        renameSelected(name);
}

void Tfrmdepart::renameSelected(const QString& name)
{
    const QString code = selectedCode();
    if (showResult(renameDepartment(db_, code, name, mc::Session::current())))
        reload(code);
}

void Tfrmdepart::deleteSelected()
{
    const QTreeWidgetItem* node = tree_->currentItem();
    if (!node) {
        QMessageBox::warning(this, windowTitle(), noSelection);
        return;
    }
    // The code is read again when the user confirms, not taken from the node captured here.
    confirmThen(QStringLiteral("确认删除") + node->text(0) + QStringLiteral("及其所属部门"), [this] {
        if (showResult(deleteDepartment(db_, selectedCode(), mc::Session::current())))
            reload();
    });
}

void Tfrmdepart::nodeChosen(QTreeWidgetItem* node)
{
    if (mode_ == Mode::Maintenance) {
        editClick();
        return;
    }
    const QString code = node->data(0, mc::staff::ui::codeRole).toString();
    // The full Department is looked up by code in a fresh read; if none matches, picked_ stays as
    // it was but the dialog still accepts.
    for (const Department& d : departments(db_))
        if (d.code == code)
            picked_ = d;
    accept();
}
