#pragma once
// 会员帐目查询条件: the extra conditions of the member account query — member, name, class,
// kind, the journal kinds (类别), the combined member query and whether voided rows show. 查询
// hands them back as a value (never as SQL text).

#include "member_account_query.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class Tfrmzmcx : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    Tfrmzmcx(QSqlDatabase db, int memberws, QWidget* parent = nullptr);

    // Shows the dialog modally: the conditions on 查询, nothing when it was closed.
    static std::optional<mc::queries::AccountConditions> ask(QSqlDatabase db, int memberws, QWidget* parent);
    const std::optional<mc::queries::AccountConditions>& conditions() const { return conditions_; }

    void queryClick();
    void clearClick();

private:
    void combinedClick();

    QSqlDatabase db_;
    int memberws_;
    QLineEdit* memberno_;
    QLineEdit* name_;
    QRadioButton* byPinyin_;
    QComboBox* cardClass_;
    QComboBox* kind_;
    QList<QCheckBox*> boxes_;
    QLineEdit* combinedText_;
    mc::members::MemberConditions combined_;
    QCheckBox* showVoided_;
    std::optional<mc::queries::AccountConditions> conditions_;
};
