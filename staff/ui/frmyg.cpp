/*
 * Lists staff members, optionally narrowed to the department picked in the tree, and opens the
 * staff entry dialog to add or edit them. After every change the list is reloaded from the
 * database with the current department code, and a null tree node clears that code.
 */
#include "frmyg.h"

#include "department_tree.h"
#include "dialog_layout.h"
#include "frmyglr.h"
#include "grid_print.h"
#include "staff_members.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

using namespace mc::staff;

namespace {

constexpr int staffListHelpContext = 9;

const mc::ui::QueryColumns staffColumns = {
    {QStringLiteral("dep_name"), QStringLiteral("部门")},
    {QStringLiteral("ygid"), QStringLiteral("员工编号")},
    {QStringLiteral("ygname"), QStringLiteral("姓名")},
    {QStringLiteral("yglb"), QStringLiteral("类别")},
    {QStringLiteral("sex"), QStringLiteral("性别")},
    {QStringLiteral("sfz"), QStringLiteral("身份证号")},
    {QStringLiteral("birthday"), QStringLiteral("生日"), mc::ui::QueryColumn::Kind::Date},
    {QStringLiteral("address"), QStringLiteral("地址")},
    {QStringLiteral("lxtel"), QStringLiteral("联系电话")},
    {QStringLiteral("movtel"), QStringLiteral("手机")},
};

}  // namespace

Tfrmyg::Tfrmyg(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmyg", QStringLiteral("员工编辑"), staffListHelpContext, parent), db_(std::move(db)),
      tree_(new QTreeWidget(this)), list_(new mc::ui::QueryView("staffGrid", staffColumns, this))
{
    tree_->setObjectName(QStringLiteral("depTree"));
    tree_->setHeaderHidden(true);
    auto* split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(list_);
    split->setStretchFactor(1, 1);
    auto* add = mc::namedButton(this, QStringLiteral("增加"), "btnAdd");
    auto* remove = mc::namedButton(this, QStringLiteral("删除"), "btnDelete");
    auto* edit = mc::namedButton(this, QStringLiteral("修改"), "btnEdit");
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* refresh = mc::namedButton(this, QStringLiteral("刷新"), "btnRefresh");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, split, {add, remove, edit, print, refresh, close});
    connect(add, &QPushButton::clicked, this, &Tfrmyg::addClick);
    connect(edit, &QPushButton::clicked, this, &Tfrmyg::editClick);
    connect(remove, &QPushButton::clicked, this, &Tfrmyg::deleteClick);
    connect(print, &QPushButton::clicked, this, [this] { mc::staff::ui::printGrid(list_, QStringLiteral("员工信息")); });
    connect(refresh, &QPushButton::clicked, this, &Tfrmyg::reload);
    connect(close, &QPushButton::clicked, this, &Tfrmyg::closeWindow);
    connect(tree_, &QTreeWidget::itemClicked, this, &Tfrmyg::departmentClicked);
    connect(list_->grid(), &QAbstractItemView::doubleClicked, this, &Tfrmyg::editClick);
    // The tree is built once here; the refresh button reloads only the list.
    mc::staff::ui::fillDepartmentTree(tree_, departments(db_), QStringLiteral("所有部门"));
    reload();
}

void Tfrmyg::departmentClicked(QTreeWidgetItem* node)
{
    // The node's department code is kept in depId_, so later reloads after adding, editing or
    // deleting stay on the same department.
    depId_ = node ? node->data(0, mc::staff::ui::codeRole).toString() : QString();
    reload();
}

void Tfrmyg::reload()
{
    list_->load(staffList(db_, depId_));
}

void Tfrmyg::addClick()
{
    // An empty code opens the dialog for a new member, and the list is reloaded however the dialog
    // closes.
    Tfrmyglr dialog(db_, {}, this);
    dialog.exec();
    reload();
}

void Tfrmyg::editClick()
{
    // Nothing happens without a selected row; double-clicking a row takes the same path.
    const QVariant code = list_->selected(QStringLiteral("ygid"));
    if (!code.isValid())
        return;
    Tfrmyglr dialog(db_, code.toString(), this);
    dialog.exec();
    reload();
    // The reload rebuilds the rows, so the edited member is found again by code and reselected.
    list_->select(QStringLiteral("ygid"), code);
}

void Tfrmyg::deleteClick()
{
    const QVariant code = list_->selected(QStringLiteral("ygid"));
    if (!code.isValid())
        return;
    // Deletion runs only after confirmation, and the list reloads only when deleteStaff reports
    // success; showResult shows any failure.
    confirmThen(QStringLiteral("确认删除当前纪录"), [this, code] {
        if (showResult(deleteStaff(db_, code.toString(), mc::Session::current())))
            reload();
    });
}
