#pragma once
// 会员信息编辑: the current member of member management, its own data and custom fields. The
// class, balance and dates are shown, not edited; the password stays as stored unless one is typed.

#include "member_edit.h"
#include "window_kit.h"

#include <QSqlDatabase>

class CustomFieldPage;
class QComboBox;
class QLabel;
class QLineEdit;

class Tfrmmemberedit : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    Tfrmmemberedit(QSqlDatabase db, qint64 memberPid, QWidget* parent = nullptr);

    void saveClick();

public slots:
    // Closing with changes not saved asks first.
    void reject() override;

private:
    QLineEdit* field(const char* column, int maxLength, bool editable = true);
    void fill();
    void showPhoto();

    QSqlDatabase db_;
    qint64 pid_;
    mc::members::MemberEditInput values_;
    bool changed_ = false;
    CustomFieldPage* custom_ = nullptr;
    QLineEdit *memberno_, *truecard_, *name_, *cardname_, *kind_, *sfzh_, *birthday_, *gzdw_, *movetel_, *jttel_,
        *txdz_, *yzbm_, *worktel_, *workcz_, *password_, *rhjsr_;
    QComboBox* sex_;
    QLabel* photo_;
};
