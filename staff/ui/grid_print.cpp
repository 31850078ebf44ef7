/*
 * Turns what a QueryView's grid shows into an HTML table and prints it through Qt's print preview.
 * The header and each data row skip the columns hidden in the grid. The footer model's first row
 * is added with the same hidden-column test, so its sums line up under the grid's columns.
 */
#include "grid_print.h"

#include "query_kit.h"

#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace mc::staff::ui {

namespace {

// Each cell is HTML-escaped, and the tag decides between a header cell and a data cell.
QString row(const QStringList& cells, const char* tag)
{
    QString html = QStringLiteral("<tr>");
    for (const QString& c : cells)
        html += QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(tag), c.toHtmlEscaped());
    return html + QStringLiteral("</tr>");
}

// Visibility is always read from the main grid, even for the footer model, so the footer must keep
// the grid's column order.
QStringList shownCells(const QAbstractItemModel* model, const QTableView* view, int r)
{
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            cells << model->index(r, c).data().toString();
    return cells;
}

}  // namespace

QString gridHtml(const mc::ui::QueryView* view, const QString& title, const QStringList& lines)
{
    QString html = QStringLiteral("<h2 align=\"center\">") + title.toHtmlEscaped() + QStringLiteral("</h2>");
    for (const QString& line : lines)
        html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    const QAbstractItemModel* model = view->grid()->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!view->grid()->isColumnHidden(c))
            titles << model->headerData(c, Qt::Horizontal).toString();
    html += row(titles, "th");
    for (int r = 0; r < model->rowCount(); ++r)
        html += row(shownCells(model, view->grid(), r), "td");
    const QAbstractItemModel* footer = view->footer()->model();
    // A missing or empty footer adds no sums row.
    if (footer && footer->rowCount() > 0)
        html += row(shownCells(footer, view->grid(), 0), "td");
    return html + QStringLiteral("</table>");
}

void printGrid(mc::ui::QueryView* view, const QString& title, const QStringList& lines)
{
    // The lambda below holds the document by reference. That works because both are locals and
    // exec() returns only once the preview closes.
    QTextDocument document;
    document.setHtml(gridHtml(view, title, lines));
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, view->window());
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* p) { document.print(p); });
    preview.exec();
}

}  // namespace mc::staff::ui
