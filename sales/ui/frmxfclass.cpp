/*
 * Edits the consumption categories through the StripEditor hooks. rows loads the list from the
 * database. startRow fills the name and commission-field inputs from one entry or from a blank
 * one. saveRow and deleteRow write back through saveCategory and deleteCategory.
 */
#include "frmxfclass.h"

#include "dialog_layout.h"
#include "form_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int pointsHelpContext = 12;

}  // namespace

Tfrmxfclass::Tfrmxfclass(QSqlDatabase db, QWidget* parent)
    : StripEditor("frmxfclass", QStringLiteral("消费类别"), pointsHelpContext,
                  {QStringLiteral("类别"), QStringLiteral("工资计算使用提成字段")}, QStringLiteral("修改"), parent),
      db_(std::move(db)),
      name_(mc::ui::namedEdit(this, "xfclass")),
      field_(new QComboBox(this))
{
    field_->setObjectName(QStringLiteral("jsgzuse"));
    field_->addItems(mc::sales::commissionFields);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("类别"), this));
    row->addWidget(name_);
    row->addWidget(new QLabel(QStringLiteral("工资计算使用提成字段"), this));
    row->addWidget(field_);
    fieldsArea()->addLayout(row);
    fieldsArea()->addWidget(mc::ui::redNote(QStringLiteral("注:工资计算使用字段是商品信息中的员工提成"), this));
    fieldsArea()->addWidget(mc::ui::redNote(QStringLiteral("其他事项请查看工资计算设置"), this));
    resize(460, 420);
    refresh();
}

QList<QStringList> Tfrmxfclass::rows()
{
    // list_ is refreshed here so the indexes StripEditor passes to startRow and deleteRow match
    // the rows on show.
    list_ = mc::sales::categories(db_);
    QList<QStringList> out;
    for (const mc::sales::Category& c : list_)
        out << QStringList{c.xfclass, c.jsgzuse};
    return out;
}

void Tfrmxfclass::startRow(int index)
{
    // A negative index starts a new, empty category; an existing one keeps its pid for the save.
    current_ = index < 0 ? mc::sales::Category{} : list_.at(index);
    name_->setText(current_.xfclass);
    field_->setCurrentText(current_.jsgzuse);
    name_->setFocus();
}

bool Tfrmxfclass::saveRow()
{
    current_.xfclass = name_->text();
    current_.jsgzuse = field_->currentText();
    return showResult(mc::sales::saveCategory(db_, current_));
}

void Tfrmxfclass::deleteRow(int index)
{
    mc::sales::deleteCategory(db_, list_.at(index).pid);
}

void Tfrmxfclass::enableFields(bool on)
{
    name_->setEnabled(on);
    field_->setEnabled(on);
    // Disabling the fields also clears the name box.
    if (!on) {
        name_->clear();
    }
}
