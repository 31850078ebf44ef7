#pragma once
// 员工录入: adds or changes one staff member.

#include "staff_members.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class Tfrmyglr : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    // Without `ygid` a new staff member; with it that staff member's row.
    Tfrmyglr(QSqlDatabase db, const QString& ygid = {}, QWidget* parent = nullptr);

    bool saveClick();
    bool saveAndAddClick();
    // Leaving the code and ID-number fields.
    void codeLeft();
    void idNumberLeft();
    void autoCodeToggled(bool on);

protected:
    void reject() override;

private:
    mc::staff::StaffInput read() const;
    void fill(const mc::staff::StaffInput& s);
    bool store();
    void showDepartment();

    QSqlDatabase db_;
    bool existing_;
    int codeWidth_;
    QLineEdit* ygid_;
    QLineEdit* ygname_;
    QLineEdit* depId_;
    QLabel* depName_;
    QComboBox* yglb_;
    QComboBox* sex_;
    QLineEdit* sfz_;
    QDateEdit* birthday_;
    QLineEdit* address_;
    QLineEdit* lxtel_;
    QLineEdit* movtel_;
    QCheckBox* autoCode_;
};
