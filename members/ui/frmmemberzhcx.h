#pragma once
// 会员综合查询: the operator ticks the member fields to compare and adds comparisons on custom
// fields; 确定 hands the conditions back as a value (never as SQL text). Member management and
// the query windows open it with ask().

#include "member_query.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

class Tfrmmemberzhcx : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    explicit Tfrmmemberzhcx(QSqlDatabase db, QWidget* parent = nullptr);

    // Shows the dialog modally: the conditions on 确定 (empty when nothing was ticked), nothing
    // when it was closed.
    static std::optional<mc::members::MemberConditions> ask(QSqlDatabase db, QWidget* parent);
    const std::optional<mc::members::MemberConditions>& conditions() const { return conditions_; }

private:
    // One ticked row of 基本资料: its check box and what it adds when ticked.
    struct Row {
        QCheckBox* tick;
        std::function<void(mc::members::MemberConditions&)> add;
    };
    QWidget* basicPage();
    QWidget* customPage();
    void fieldChosen();
    void addCustomClick();
    void removeCustomClick();
    void okClick();
    mc::members::MemberConditions collected() const;

    QSqlDatabase db_;
    QList<Row> rows_;
    QComboBox *field_, *op_, *value_;
    QTableWidget* list_;
    std::optional<mc::members::MemberConditions> conditions_;
};
