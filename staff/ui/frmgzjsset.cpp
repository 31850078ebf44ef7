/*
 * Edits the wage settings: commission base and rule, uniform percentage, wage month start day,
 * each staff type's commission rule and percentage, and the six attendance rates. The constructor
 * fills the controls from the stored settings, or from default-constructed values when none are
 * stored. read() gathers every control into one WageSettingsInput, and saveClick hands it to
 * saveWageSettings and shows the outcome.
 */
#include "frmgzjsset.h"

#include "dialog_layout.h"
#include "form_parts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace mc::staff;

namespace {

constexpr int wageSettingsHelpContext = 39;

// Pairs each attendance edit's object name and caption with the AttendanceRates member it edits,
// so one loop builds the six edits and read() writes them back in the same order.
struct RateField {
    const char* name;
    const char* caption;
    mc::Money AttendanceRates::* field;
};
const RateField rateFields[6] = {
    {"qqjl", "全勤奖", &AttendanceRates::qqjl},     {"cqt", "出勤一天", &AttendanceRates::cqt},
    {"kgt", "旷工一天扣", &AttendanceRates::kgt},   {"qjt", "请假一天扣", &AttendanceRates::qjt},
    {"cdcs", "迟到一次扣", &AttendanceRates::cdcs}, {"ztcs", "早退一次扣", &AttendanceRates::ztcs},
};

}  // namespace

Tfrmgzjsset::Tfrmgzjsset(QSqlDatabase db, QWidget* parent)
    : EntryDialog("frmgzjsset", QStringLiteral("工资计算设置"), wageSettingsHelpContext, parent), db_(std::move(db)),
      base_(new QComboBox(this)), rule_(new QComboBox(this)), tcbl_(mc::ui::namedEdit(this, "tcbl")),
      gzqsr_(new QComboBox(this)), types_(new QTableWidget(0, 3, this))
{
    base_->setObjectName(QStringLiteral("gztcjsff"));
    // The selected index itself is what read() stores as gztcjsff, so the item order must not
    // change.
    base_->addItems({QStringLiteral("按商品提成"), QStringLiteral("按消费总额提成"), QStringLiteral("按销售毛利提成")});
    rule_->setObjectName(QStringLiteral("tcff"));
    rule_->addItems({QStringLiteral("按个人销售统一比例"), QStringLiteral("按员工类型提成")});
    gzqsr_->setObjectName(QStringLiteral("gzqsr"));
    // Only days 1 to 28, which every month has; the item index is the day minus one.
    for (int d = 1; d <= 28; ++d)
        gzqsr_->addItem(QString::number(d));
    const WageSettings s = wageSettings(db_).value_or(WageSettings{});
    // Stored values out of range are clamped; a start day of 0 shows as day 1, as wagePeriod also
    // treats it.
    base_->setCurrentIndex(qBound(0, s.gztcjsff, 2));
    rule_->setCurrentIndex(qBound(0, s.tcff, 1));
    tcbl_->setText(QString::number(s.tcbl, 'f', 2));
    gzqsr_->setCurrentIndex(qBound(1, s.gzqsr, 28) - 1);

    types_->setObjectName(QStringLiteral("typeGrid"));
    types_->setHorizontalHeaderLabels({QStringLiteral("员工类别"), QStringLiteral("提成方式"), QStringLiteral("提成比例(%)")});
    types_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Kept so read() can copy each type whole and replace only its rule and percentage; grid rows
    // follow the same order.
    typeRows_ = staffTypes(db_);
    for (const StaffType& t : typeRows_) {
        const int row = types_->rowCount();
        types_->insertRow(row);
        auto* name = new QTableWidgetItem(t.yglb);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        types_->setItem(row, 0, name);
        auto* rule = new QComboBox(types_);
        rule->addItems(commissionRules());
        rule->setCurrentText(t.tcdx);
        types_->setCellWidget(row, 1, rule);
        types_->setItem(row, 2, new QTableWidgetItem(QString::number(t.xstc)));
    }

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("提成计算基数"), base_);
    top->addRow(QString(), mc::ui::redNote(QStringLiteral("注：按商品设置中的[员工提成1]计算"), this));
    top->addRow(QStringLiteral("提成方式"), rule_);
    top->addRow(QStringLiteral("提成比例(%)"), tcbl_);
    top->addRow(QStringLiteral("工资月起始日"), gzqsr_);
    auto* rates = new QGroupBox(QStringLiteral("考勤工资"), this);
    auto* rateGrid = new QGridLayout(rates);
    const AttendanceRates r = attendanceRates(db_).value_or(AttendanceRates{});
    for (int i = 0; i < 6; ++i) {
        rates_[i] = mc::ui::moneyEdit(this, rateFields[i].name);
        mc::ui::setMoney(rates_[i], r.*rateFields[i].field);
        // Two rows of three label-edit pairs: i = 4 (迟到一次扣) lands in row 1, columns 2 and 3.
        rateGrid->addWidget(new QLabel(QString::fromUtf8(rateFields[i].caption), rates), i / 3, (i % 3) * 2);
        rateGrid->addWidget(rates_[i], i / 3, (i % 3) * 2 + 1);
    }
    auto* body = new QVBoxLayout;
    body->addLayout(top);
    body->addWidget(types_, 1);
    body->addWidget(mc::ui::redNote(QStringLiteral("注:下表中如果选择[按商品-消费类型提成]请\n设置消费类型，下表中的提成比例将不起作用"), this));
    body->addWidget(rates);
    auto* save = mc::namedButton(this, QStringLiteral("保存"), "btnSave");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, body, {save, close}, 1);
    connect(save, &QPushButton::clicked, this, &Tfrmgzjsset::saveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 560);
}

WageSettingsInput Tfrmgzjsset::read() const
{
    WageSettingsInput in;
    in.gztcjsff = base_->currentIndex();
    in.tcff = rule_->currentIndex();
    // The percentage and start day go on as text, for saveWageSettings to check and convert.
    in.tcbl = tcbl_->text();
    in.gzqsr = gzqsr_->currentText();
    for (int i = 0; i < 6; ++i)
        in.rates.*rateFields[i].field = mc::ui::moneyOf(rates_[i]).value_or(mc::Money());
    for (int row = 0; row < typeRows_.size(); ++row) {
        StaffType t = typeRows_[row];
        t.tcdx = qobject_cast<QComboBox*>(types_->cellWidget(row, 1))->currentText();
        // Text that is not a number converts to 0.
        t.xstc = types_->item(row, 2)->text().toDouble();
        in.types << t;
    }
    return in;
}

bool Tfrmgzjsset::saveClick()
{
    // Returns whether the save succeeded, as showResult reports it.
    return showResult(saveWageSettings(db_, read(), mc::Session::current()));
}
