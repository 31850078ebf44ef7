#pragma once
// 部门设置: the department tree, for maintenance or as the department picker.

#include "departments.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

class Tfrmdepart : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    enum class Mode { Picker, Maintenance };
    Tfrmdepart(QSqlDatabase db, Mode mode, QWidget* parent = nullptr);
    // Shows the picker; the chosen department, or nothing when closed without a choice.
    static std::optional<mc::staff::Department> pick(const QSqlDatabase& db, QWidget* parent);

    // The buttons, with the name the input box would give.
    void addDepartment(mc::staff::Placement placement, const QString& name);
    void renameSelected(const QString& name);
    void deleteSelected();
    QTreeWidget* tree() const { return tree_; }

private:
    void reload(const QString& selectCode = {});
    QString selectedCode() const;
    void askName(mc::staff::Placement placement);
    void editClick();
    void nodeChosen(QTreeWidgetItem* node);

    QSqlDatabase db_;
    Mode mode_;
    QTreeWidget* tree_;
    std::optional<mc::staff::Department> picked_;
};
