#pragma once
// Prints what a window shows (a statistics grid, a chart) fitted to the page width, under a
// title and the line "打印日期:" with today's date, through the print preview.

#include <QString>

class QWidget;

namespace mc::ui {

void printShown(QWidget* parent, QWidget* shown, const QString& title);

}  // namespace mc::ui
