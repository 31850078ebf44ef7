/*
 * Sets each staff member's base wage. The list is filtered either by the department clicked in the
 * tree or by the code and name typed above it. The selected row's wage is copied into the edit
 * below, where it can be changed and saved.
 */
#include "frmygjbgz.h"

#include "department_tree.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "wage_settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace mc::staff;
using Kind = mc::ui::QueryColumn::Kind;

namespace {

constexpr int baseWageHelpContext = 38;

const mc::ui::QueryColumns wageColumns = {
    {QStringLiteral("ygid"), QStringLiteral("员工编号")},
    {QStringLiteral("ygname"), QStringLiteral("姓名")},
    {QStringLiteral("dep_name"), QStringLiteral("部门")},
    {QStringLiteral("yglb"), QStringLiteral("员工类别")},
    {QStringLiteral("sex"), QStringLiteral("性别")},
    {QStringLiteral("ygjbgz"), QStringLiteral("基本工资"), Kind::Money, true},
};

}  // namespace

Tfrmygjbgz::Tfrmygjbgz(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmygjbgz", QStringLiteral("员工基本工资设置"), baseWageHelpContext, parent), db_(std::move(db)),
      tree_(new QTreeWidget(this)), ygid_(mc::ui::namedEdit(this, "ygid")), ygname_(mc::ui::namedEdit(this, "ygname")),
      wage_(mc::ui::moneyEdit(this, "ygjbgz")), list_(new mc::ui::QueryView("wageGrid", wageColumns, this))
{
    tree_->setObjectName(QStringLiteral("depTree"));
    tree_->setHeaderHidden(true);
    auto* find = mc::namedButton(this, QStringLiteral("查找"), "btnFind");
    auto* save = mc::namedButton(this, QStringLiteral("保存"), "btnSave");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(mc::leftRow({new QLabel(QStringLiteral("员工编号"), this), ygid_,
                                        new QLabel(QStringLiteral("员工姓名"), this), ygname_, find}));
    rightLayout->addWidget(list_, 1);
    rightLayout->addLayout(mc::leftRow({new QLabel(QStringLiteral("基本工资"), this), wage_, save}));
    auto* split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    mc::layoutWithButtons(this, split, {close});
    connect(find, &QPushButton::clicked, this, &Tfrmygjbgz::findClick);
    connect(save, &QPushButton::clicked, this, &Tfrmygjbgz::saveClick);
    connect(close, &QPushButton::clicked, this, &Tfrmygjbgz::closeWindow);
    connect(tree_, &QTreeWidget::itemClicked, this, &Tfrmygjbgz::departmentClicked);
    // Each move of the current row shows that row's ygjbgz in the wage edit, converted through a
    // double.
    connect(list_->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        mc::ui::setMoney(wage_, mc::Money::fromDouble(list_->selected(QStringLiteral("ygjbgz")).toDouble()));
    });
    mc::staff::ui::fillDepartmentTree(tree_, departments(db_), QStringLiteral("所有部门"));
    // Starts with all three filters empty.
    load({}, {}, {});
}

void Tfrmygjbgz::load(const QString& depId, const QString& ygid, const QString& namePrefix)
{
    // The three values go to baseWageList as department, staff code and name prefix, in that
    // order.
    list_->load(baseWageList(db_, {depId, ygid, namePrefix}));
}

void Tfrmygjbgz::departmentClicked(QTreeWidgetItem* node)
{
    // A department click drops any typed code or name filter.
    load(node ? node->data(0, mc::staff::ui::codeRole).toString() : QString(), {}, {});
}

void Tfrmygjbgz::findClick()
{
    // Searching by code and name ignores the department chosen in the tree.
    load({}, ygid_->text().trimmed(), ygname_->text().trimmed());
}

bool Tfrmygjbgz::saveClick()
{
    const QVariant code = list_->selected(QStringLiteral("ygid"));
    const auto wage = mc::ui::moneyOf(wage_);
    // The selection is checked first, then the wage text. Either failure is shown without touching
    // the database, and the wage error points at the ygjbgz field.
    if (!code.isValid())
        return showResult(mc::Done::failure(QStringLiteral("请先选择员工")));
    if (!wage)
        return showResult(mc::Done::failure(QStringLiteral("基本工资录入错误"), QStringLiteral("ygjbgz")));
    if (!showResult(setBaseWage(db_, code.toString(), *wage, mc::Session::current())))
        return false;
    // Reloads with the typed code and name rather than the last clicked department, then reselects
    // the saved member by code.
    findClick();
    list_->select(QStringLiteral("ygid"), code);
    return true;
}
