/*
 * Builds a tree widget from a flat department list whose order and levels give the nesting: each
 * node goes under the latest node one level up, else under the optional root or at top level, and
 * stores its code under codeRole.
 */
#include "department_tree.h"

#include <QTreeWidget>

namespace mc::staff::ui {

QString nodeText(const Department& d)
{
    return d.name + u'[' + d.code + u']';
}

QTreeWidgetItem* fillDepartmentTree(QTreeWidget* tree, const QList<Department>& list, const QString& rootText)
{
    tree->clear();
    QTreeWidgetItem* root = rootText.isEmpty() ? nullptr : new QTreeWidgetItem(tree, {rootText});
    QList<QTreeWidgetItem*> lastOfLevel;
    for (const Department& d : list) {
        const int level = qMax(1, d.level());
        QTreeWidgetItem* parent = level > 1 && lastOfLevel.size() >= level - 1 ? lastOfLevel[level - 2] : root;
        auto* node = parent ? new QTreeWidgetItem(parent, {nodeText(d)}) : new QTreeWidgetItem(tree, {nodeText(d)});
        node->setData(0, codeRole, d.code);
        // Truncating drops deeper levels, so after a level-3 node and then a level-2 node, a
        // following level-4 node finds no level-3 entry and goes to the root instead of a stale
        // branch.
        lastOfLevel.resize(level);
        lastOfLevel[level - 1] = node;
    }
    tree->expandAll();
    return root;
}

}  // namespace mc::staff::ui
