#pragma once
// 员工编辑: the staff list by department, and the staff picker of other windows.

#include "query_kit.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

class Tfrmyg : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmyg(QSqlDatabase db, QWidget* parent = nullptr);

    mc::ui::QueryView* list() const { return list_; }
    QTreeWidget* tree() const { return tree_; }
    void addClick();
    void editClick();
    void deleteClick();
    void reload();

private:
    void departmentClicked(QTreeWidgetItem* node);

    QSqlDatabase db_;
    QTreeWidget* tree_;
    mc::ui::QueryView* list_;
    QString depId_;
};
