/*
 * Edits the rebate grades in a StripEditor, which drives the hooks below. rows() rereads the
 * grades into list_ on each refresh, and the row indexes given to startRow and deleteRow point
 * into that list. startRow copies a grade, or a blank one for a new row, into current_ and the
 * fields. saveRow writes the fields back into current_, so fields not shown keep their values, and
 * saves it.
 */
#include "frmjfjp.h"

#include "card_classes.h"
#include "form_parts.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int pointsHelpContext = 12;

}  // namespace

Tfrmjfjp::Tfrmjfjp(QSqlDatabase db, QWidget* parent)
    : StripEditor("frmjfjp", QStringLiteral("积分返利设置"), pointsHelpContext,
                  {QStringLiteral("卡类型"), QStringLiteral("最小积分"), QStringLiteral("最大积分"),
                   QStringLiteral("每积分返利")},
                  QStringLiteral("编辑"), parent),
      db_(std::move(db)),
      class_(new QComboBox(this)),
      min_(mc::ui::namedEdit(this, "minjf")),
      max_(mc::ui::namedEdit(this, "maxjf")),
      rate_(mc::ui::namedEdit(this, "perflje"))
{
    class_->setObjectName(QStringLiteral("cardno"));
    for (const mc::members::CardClassEntry& c : mc::members::listCardClasses(db_))
        class_->addItem(c.cardname, c.cardno);
    min_->setValidator(new QIntValidator(0, 999999999, min_));
    max_->setValidator(new QIntValidator(0, 999999999, max_));
    // Four decimals may be typed, but rows() lists two: a rate of 0.0125 shows as 0.01.
    rate_->setValidator(new QDoubleValidator(0, 99999, 4, rate_));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("卡类型"), this));
    row->addWidget(class_);
    row->addWidget(new QLabel(QStringLiteral("最小积分"), this));
    row->addWidget(min_);
    row->addWidget(new QLabel(QStringLiteral("最大积分"), this));
    row->addWidget(max_);
    row->addWidget(new QLabel(QStringLiteral("每积分返利"), this));
    row->addWidget(rate_);
    fieldsArea()->addLayout(row);
    fieldsArea()->addWidget(mc::ui::redNote(
        QStringLiteral("最小积分为0表示没有下限，最大积分为0表示没有上限"), this));
    resize(620, 420);
    refresh();
}

QList<QStringList> Tfrmjfjp::rows()
{
    list_ = mc::sales::rebateGrades(db_);
    QList<QStringList> out;
    for (const mc::sales::RebateGrade& g : list_)
        out << QStringList{g.cardname, QString::number(g.minjf), QString::number(g.maxjf),
                           QString::number(g.perflje, 'f', 2)};
    return out;
}

void Tfrmjfjp::startRow(int index)
{
    current_ = index < 0 ? mc::sales::RebateGrade{} : list_.at(index);
    // A new grade starts on the first class.
    class_->setCurrentIndex(index < 0 ? 0 : class_->findData(current_.cardno));
    // Zero in either bound means no limit on that side, as the red note tells the user.
    min_->setText(QString::number(current_.minjf));
    max_->setText(QString::number(current_.maxjf));
    rate_->setText(QString::number(current_.perflje));
    class_->setFocus();
}

bool Tfrmjfjp::saveRow()
{
    current_.cardno = class_->currentData().toString();
    current_.minjf = min_->text().toInt();
    current_.maxjf = max_->text().toInt();
    current_.perflje = rate_->text().toDouble();
    return showResult(mc::sales::saveRebateGrade(db_, current_));
}

// The index comes from the list as rows() last built it, and the delete uses that grade's pid.
void Tfrmjfjp::deleteRow(int index)
{
    mc::sales::deleteRebateGrade(db_, list_.at(index).pid);
}

void Tfrmjfjp::enableFields(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{class_, min_, max_, rate_})
        w->setEnabled(on);
}
