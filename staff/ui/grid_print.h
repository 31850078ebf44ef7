#pragma once
// Prints the rows a query view shows as a plain table under a title, for the windows whose
// grids have no report template of their own.

#include <QString>
#include <QStringList>

namespace mc::ui {
class QueryView;
}

namespace mc::staff::ui {

// The table as HTML: the title, the lines under it, the shown columns and rows, the footer sums.
QString gridHtml(const mc::ui::QueryView* view, const QString& title, const QStringList& lines = {});
// Opens the print preview of that table.
void printGrid(mc::ui::QueryView* view, const QString& title, const QStringList& lines = {});

}  // namespace mc::staff::ui
