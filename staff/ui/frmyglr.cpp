/*
 * Entry dialog for one staff row. The constructor builds the form and wires the handlers for
 * leaving a field; when it is given a code, it loads that row through staffMember and locks the
 * code and auto-code controls. read() gathers the fields into a StaffInput and fill() does the
 * reverse. store() sends the input to editStaff or addStaff according to existing_, and saveClick,
 * saveAndAddClick and reject all go through it. The date edit's minimum date stands for "no
 * birthday": it is shown blank, read() turns it into nullopt, and fill() turns nullopt back into
 * it.
 */
#include "frmyglr.h"

#include "departments.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "frmdepart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace mc::staff;

namespace {

constexpr int staffEntryHelpContext = 9;

}  // namespace

Tfrmyglr::Tfrmyglr(QSqlDatabase db, const QString& ygid, QWidget* parent)
    : EntryDialog("frmyglr", QStringLiteral("员工录入"), staffEntryHelpContext, parent), db_(std::move(db)),
      existing_(!ygid.isEmpty()), codeWidth_(staffCodeWidth(db_)), ygid_(mc::ui::namedEdit(this, "ygid")),
      ygname_(mc::ui::namedEdit(this, "ygname")), depId_(mc::ui::namedEdit(this, "dep_id")), depName_(new QLabel(this)),
      yglb_(new QComboBox(this)), sex_(new QComboBox(this)), sfz_(mc::ui::namedEdit(this, "sfz")),
      birthday_(new QDateEdit(this)), address_(mc::ui::namedEdit(this, "address")), lxtel_(mc::ui::namedEdit(this, "lxtel")),
      movtel_(mc::ui::namedEdit(this, "movtel")), autoCode_(new QCheckBox(QStringLiteral("自动生成员工代码"), this))
{
    // Accepts zero to ten digits, so the field can still be emptied while typing.
    ygid_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), ygid_));
    depName_->setObjectName(QStringLiteral("depName"));
    yglb_->setObjectName(QStringLiteral("yglb"));
    yglb_->addItems(staffTypeNames(db_));
    // No type is preselected, so currentText() stays empty until the user picks one.
    yglb_->setCurrentIndex(-1);
    sex_->setObjectName(QStringLiteral("sex"));
    sex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    birthday_->setObjectName(QStringLiteral("birthday"));
    birthday_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // At the minimum date set below, the field shows this blank text. That date is the marker
    // read() treats as an empty birthday.
    birthday_->setSpecialValueText(QStringLiteral(" "));
    birthday_->setMinimumDate(QDate(1900, 1, 1));
    birthday_->setDate(birthday_->minimumDate());
    autoCode_->setObjectName(QStringLiteral("autoCode"));

    auto* pickDepartment = mc::namedButton(this, QStringLiteral("..."), "btnPickDepartment");
    auto* depRow = new QHBoxLayout;
    depRow->addWidget(depId_);
    depRow->addWidget(pickDepartment);
    depRow->addWidget(depName_, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工代码"), ygid_);
    form->addRow(QStringLiteral("姓名"), ygname_);
    form->addRow(QStringLiteral("所属部门"), depRow);
    form->addRow(QStringLiteral("员工类别"), yglb_);
    form->addRow(QStringLiteral("性别"), sex_);
    form->addRow(QStringLiteral("身份证号"), sfz_);
    form->addRow(QStringLiteral("生日"), birthday_);
    form->addRow(QStringLiteral("家庭住址"), address_);
    form->addRow(QStringLiteral("联系电话"), lxtel_);
    form->addRow(QStringLiteral("手机"), movtel_);
    form->addRow(QString(), autoCode_);
    auto* saveAdd = mc::namedButton(this, QStringLiteral("保存并增加"), "btnSaveAdd");
    auto* save = mc::namedButton(this, QStringLiteral("保存"), "btnSave");
    auto* quit = mc::namedButton(this, QStringLiteral("退出"), "btnQuit");
    mc::layoutWithButtons(this, form, {saveAdd, save, quit});
    mc::ui::enterMovesFocus(this);

    connect(ygid_, &QLineEdit::editingFinished, this, &Tfrmyglr::codeLeft);
    connect(sfz_, &QLineEdit::editingFinished, this, &Tfrmyglr::idNumberLeft);
    connect(autoCode_, &QCheckBox::toggled, this, &Tfrmyglr::autoCodeToggled);
    // The label follows every change to the code: typed, picked, or set by fill().
    connect(depId_, &QLineEdit::textChanged, this, &Tfrmyglr::showDepartment);
    connect(pickDepartment, &QPushButton::clicked, this, [this] {
        // A cancelled pick, or one with an empty code, leaves the field as it was.
        if (const auto picked = Tfrmdepart::pick(db_, this); picked && !picked->code.isEmpty())
            depId_->setText(picked->code);
    });
    connect(saveAdd, &QPushButton::clicked, this, &Tfrmyglr::saveAndAddClick);
    connect(save, &QPushButton::clicked, this, &Tfrmyglr::saveClick);
    connect(quit, &QPushButton::clicked, this, &Tfrmyglr::reject);

    // If staffMember finds no row, the form stays empty but is still locked as an existing row.
    if (existing_) {
        if (const auto s = staffMember(db_, ygid))
            fill(*s);
        ygid_->setEnabled(false);
        autoCode_->setEnabled(false);
    }
}

void Tfrmyglr::fill(const StaffInput& s)
{
    ygid_->setText(s.ygid);
    ygname_->setText(s.ygname);
    depId_->setText(s.dep_id);
    yglb_->setCurrentText(s.yglb);
    // findText gives -1 for a value not in the list, which clears the selection.
    sex_->setCurrentIndex(sex_->findText(s.sex));
    sfz_->setText(s.sfz);
    birthday_->setDate(s.birthday.value_or(birthday_->minimumDate()));
    address_->setText(s.address);
    lxtel_->setText(s.lxtel);
    movtel_->setText(s.movtel);
}

StaffInput Tfrmyglr::read() const
{
    StaffInput s{ygid_->text(), ygname_->text(), depId_->text(), yglb_->currentText(), sex_->currentText(),
                 sfz_->text(), std::nullopt, address_->text(), lxtel_->text(), movtel_->text()};
    // A date equal to the minimum counts as none, so 1900-01-01 cannot be stored as a real
    // birthday.
    if (birthday_->date() != birthday_->minimumDate())
        s.birthday = birthday_->date();
    return s;
}

void Tfrmyglr::showDepartment()
{
    QString name;
    // Scans every department on each text change, and the last matching code wins. With no match
    // the label is cleared.
    for (const Department& d : departments(db_))
        if (d.code == depId_->text())
            name = d.name;
    depName_->setText(name);
}

void Tfrmyglr::codeLeft()
{
    // An empty code is left empty and is never passed through padStaffCode.
    if (!ygid_->text().isEmpty())
        ygid_->setText(padStaffCode(ygid_->text(), codeWidth_));
}

void Tfrmyglr::idNumberLeft()
{
    const QString sfz = sfz_->text().trimmed();
    if (sfz.isEmpty())
        return;
    const auto birthday = birthdayOf(sfz);
    // The date is only replaced when showResult accepts the birthday that birthdayOf derived from
    // the ID number.
    if (showResult(birthday))
        birthday_->setDate(birthday.value);
}

void Tfrmyglr::autoCodeToggled(bool on)
{
    // Only fills an empty code. Unchecking the box never clears a code already there.
    if (on && ygid_->text().isEmpty())
        ygid_->setText(nextStaffCode(db_, codeWidth_));
}

bool Tfrmyglr::store()
{
    const mc::Session session = mc::Session::current();
    // A stored row needs no word: the dialog closes or moves on to the next row.
    if (existing_) {
        const mc::Done edited = editStaff(db_, read(), session);
        return mc::ui::showResult(this, edited.ok, edited.ok ? QString() : edited.message, edited.field);
    }
    const auto added = addStaff(db_, read(), session);
    // On success, the code addStaff returns is written back, so the field shows the code that was
    // stored.
    if (added)
        ygid_->setText(added.value);
    return mc::ui::showResult(this, added.ok, added.ok ? QString() : added.message, added.field);
}

bool Tfrmyglr::saveClick()
{
    if (!store())
        return false;
    accept();
    return true;
}

bool Tfrmyglr::saveAndAddClick()
{
    if (!store())
        return false;
    // A new row carrying the department and type of the one just stored.
    const QString dep = depId_->text();
    const QString type = yglb_->currentText();
    // An empty StaffInput clears every field, and its empty birthday maps back to the blank
    // minimum date.
    fill(StaffInput{});
    depId_->setText(dep);
    yglb_->setCurrentText(type);
    // Whatever was just saved, the next row is a new one, so the flag is reset and the code
    // controls are re-enabled.
    existing_ = false;
    ygid_->setEnabled(true);
    autoCode_->setEnabled(true);
    // fill() has just emptied the code, so a checked box fetches the next code straight away.
    if (autoCode_->isChecked())
        autoCodeToggled(true);
    ygid_->setFocus();
    return true;
}

void Tfrmyglr::reject()
{
    // Asks whenever the code field is not empty, even if nothing changed. On Yes the dialog closes
    // only if store() succeeds and otherwise stays open. On No it falls through to the plain
    // reject.
    if (!ygid_->text().isEmpty()) {
        const auto answer = QMessageBox::question(this, windowTitle(), QStringLiteral("目前修改的纪录未保存，是否保存?"));
        if (answer == QMessageBox::Yes) {
            if (store())
                accept();
            return;
        }
    }
    EntryDialog::reject();
}
