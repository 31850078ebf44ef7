#pragma once
// 员工基本工资设置: each staff member's base wage.

#include "query_kit.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class Tfrmygjbgz : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmygjbgz(QSqlDatabase db, QWidget* parent = nullptr);

    mc::ui::QueryView* list() const { return list_; }
    void findClick();
    // Stores the base wage typed for the selected staff member.
    bool saveClick();

private:
    void departmentClicked(QTreeWidgetItem* node);
    void load(const QString& depId, const QString& ygid, const QString& namePrefix);

    QSqlDatabase db_;
    QTreeWidget* tree_;
    QLineEdit* ygid_;
    QLineEdit* ygname_;
    QLineEdit* wage_;
    mc::ui::QueryView* list_;
};
