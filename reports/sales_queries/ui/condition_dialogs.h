#pragma once
// The conditions dialogs of the goods sales and the points queries: a group of kinds to tick and
// the combined member query's conditions. 查询 hands both back as a value, never as SQL text.
//
//     if (const auto c = Tfrmspcxzh::ask(db, this)) filter.kinds = c->kinds, filter.members = c->members;

#include "member_query.h"
#include "window_kit.h"

#include <QSqlDatabase>
#include <QStringList>

#include <optional>

class QCheckBox;
class QLineEdit;

struct KindConditions {
    QStringList kinds;                      // the ticked kinds; empty: no kind condition (all or none ticked)
    mc::members::MemberConditions members;  // empty: no member condition
    // What the window's 综合查询条件 box shows.
    QString text() const;
};

class KindConditionsDialog : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    // Ticks every kind.
    void clearClick();
    // Hands back what is ticked and the member conditions, and closes.
    void queryClick();
    // As the combined member query's 确定 would hand them over.
    void setMembers(const mc::members::MemberConditions& members);
    void setTicked(const QString& kind, bool ticked);

    const std::optional<KindConditions>& conditions() const { return conditions_; }

protected:
    KindConditionsDialog(const char* objectName, const QString& caption, int helpContext, const QStringList& kinds,
                         QSqlDatabase db, QWidget* parent);

private:
    QSqlDatabase db_;
    QList<QCheckBox*> boxes_;
    QLineEdit* membersText_;
    mc::members::MemberConditions members_;
    std::optional<KindConditions> conditions_;
};

// 商品销售综合查询: the movement kinds and the members whose sales count.
class Tfrmspcxzh : public KindConditionsDialog {
    Q_OBJECT
public:
    explicit Tfrmspcxzh(QSqlDatabase db, QWidget* parent = nullptr);
    // Shows the dialog modally: the conditions on 查询, nothing when it was closed.
    static std::optional<KindConditions> ask(QSqlDatabase db, QWidget* parent);
};

// 积分综合查询: the kinds of points change and the members.
class Tfrmjfzhcx : public KindConditionsDialog {
    Q_OBJECT
public:
    explicit Tfrmjfzhcx(QSqlDatabase db, QWidget* parent = nullptr);
    static std::optional<KindConditions> ask(QSqlDatabase db, QWidget* parent);
};
