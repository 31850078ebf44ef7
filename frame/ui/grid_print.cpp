/*
 * Prints a widget through a print preview. The preview emits `paintRequested` whenever it builds
 * its pages. The handler then draws the title centred at 14 pt and the print date at 9 pt below
 * it, and finally renders the widget scaled to the page width, starting two and a half title lines
 * down.
 */
#include "grid_print.h"

#include <QDate>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

namespace mc::ui {

void printShown(QWidget* parent, QWidget* shown, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent, [shown, title](QPrinter* p) {
        QPainter painter(p);
        const QRect page = painter.viewport();
        QFont font = painter.font();
        font.setPointSize(14);
        painter.setFont(font);
        // `line` is measured in the 14 pt font, so both text rows and the gap above the widget use
        // the title's height.
        const int line = painter.fontMetrics().height();
        painter.drawText(QRect(0, 0, page.width(), line), Qt::AlignHCenter, title);
        font.setPointSize(9);
        painter.setFont(font);
        painter.drawText(QRect(0, line, page.width(), line), Qt::AlignLeft,
                         QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // For example, a page 4800 device pixels wide and a 960-pixel-wide widget give a scale of
        // 5. `qMax` keeps a zero-width widget from dividing by zero.
        const double scale = double(page.width()) / qMax(1, shown->width());
        painter.translate(0, 2.5 * line);
        painter.scale(scale, scale);
        shown->render(&painter);
    });
    preview.exec();
}

}  // namespace mc::ui
