#pragma once
// The department tree as the staff windows show it: name[code] under the last node one level up.

#include "departments.h"

#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

namespace mc::staff::ui {

inline constexpr int codeRole = Qt::UserRole;

// Fills `tree` afresh; with a `rootText` every department sits under one root node (its code
// empty), which is returned.
QTreeWidgetItem* fillDepartmentTree(QTreeWidget* tree, const QList<Department>& list, const QString& rootText = {});
QString nodeText(const Department& d);

}  // namespace mc::staff::ui
