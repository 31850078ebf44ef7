/*
 * Grid machinery for query pages. `QueryModel` keeps each row as its `QSqlRecord` plus the values
 * of the columns that have a `compute` function. It fills either all at once through `load` or
 * page by page through a `PageReader` and a known total. `QuerySort` sorts through the model by
 * column kind, and it fetches every page before sorting on a column. `QueryView` chains model,
 * sort proxy and grid, adds a header that can show two-level titles, and shows a one-row footer of
 * sums that follows the grid's column widths and scrolling. Print and export first fetch all rows,
 * then follow the on-screen order.
 */
#include "query_kit.h"

#include "database.h"
#include "globals.h"
#include "receipt_report.h"
#include "template_file.h"
#include "toexcel.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

namespace mc::ui {

using Kind = QueryColumn::Kind;

namespace {

bool isNumber(Kind k)
{
    // Only money and count columns are right-aligned.
    return k == Kind::Money || k == Kind::Count;
}

// "2", "2.5", "-0.75": a quantity as it was entered, without padding zeros.
QString countText(double value)
{
    // Fifteen significant digits with `'g'` drop trailing zeros and floating noise: 2.0 shows as
    // "2", and 0.1 + 0.2 shows as "0.3".
    return QString::number(value, 'g', 15);
}

}  // namespace

// ---- model -------------------------------------------------------------------------------

QueryModel::QueryModel(QueryColumns columns, QObject* parent) : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

void QueryModel::setColumns(QueryColumns columns)
{
    // Resetting also drops the page reader and the rows, because the rows' computed values belong
    // to the old columns.
    beginResetModel();
    columns_ = std::move(columns);
    reader_ = {};
    rows_.clear();
    endResetModel();
}

void QueryModel::load(QSqlQuery query)
{
    // Sums and in-memory sorting need every row, not the first screenful.
    QList<QSqlRecord> records;
    while (query.next())
        records << query.record();
    load(std::move(records));
}

void QueryModel::load(QList<QSqlRecord> records)
{
    beginResetModel();
    // Clearing the reader makes `canFetchMore` false, so a fully loaded list never asks for more
    // pages.
    reader_ = {};
    rows_.clear();
    for (QSqlRecord& record : records)
        rows_ << rowOf(std::move(record));
    endResetModel();
}

void QueryModel::loadPaged(PageReader read, qint64 total, int pageSize)
{
    beginResetModel();
    rows_.clear();
    reader_ = std::move(read);
    total_ = total;
    // A page size of at least 1 keeps every fetch moving forward; the first page is read right
    // after the reset.
    pageSize_ = qMax(1, pageSize);
    endResetModel();
    fetchMore({});
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    // Views ask for more only for the top level. More is available only while a reader is set and
    // fewer rows are loaded than the total.
    return !parent.isValid() && reader_ && rows_.size() < total_;
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Only what is left is asked for: with a total of 250, 200 loaded and a page size of 100, this
    // asks for 50.
    const qint64 asked = qMin<qint64>(pageSize_, total_ - rows_.size());
    append(reader_(int(rows_.size()), int(asked)), asked);
}

void QueryModel::fetchAll()
{
    if (!canFetchMore({}))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // All remaining rows are read in one call, under a wait cursor because it can be long.
    const qint64 asked = total_ - rows_.size();
    append(reader_(int(rows_.size()), int(asked)), asked);
    QGuiApplication::restoreOverrideCursor();
}

void QueryModel::append(QList<QSqlRecord> records, qint64 asked)
{
    // For example, with 200 rows loaded, 100 asked for and 40 returned, `total_` becomes 240 and
    // no more pages are fetched.
    if (records.size() < asked)  // the list is shorter than counted (or a read failed): it ends here
        total_ = rows_.size() + records.size();
    if (records.isEmpty())
        return;
    // The last index passed is inclusive, hence the minus one.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + records.size() - 1));
    for (QSqlRecord& record : records)
        rows_ << rowOf(std::move(record));
    endInsertRows();
}

QueryModel::Row QueryModel::rowOf(QSqlRecord record) const
{
    Row row{std::move(record), {}};
    // Computed values are stored in column order. `raw` finds a computed value by counting the
    // computing columns before it.
    for (const QueryColumn& c : columns_)
        if (c.compute)
            row.computed << c.compute(row.record);
    return row;
}

void QueryModel::setTitle(const QString& column, const QString& title)
{
    const int c = columnOf(column);
    if (c < 0)
        return;
    columns_[c].title = title;
    // The signal makes the grid's header repaint the new title.
    emit headerDataChanged(Qt::Horizontal, c, c);
}

int QueryModel::columnOf(const QString& name) const
{
    // The match ignores case, and the first matching column wins; -1 means none.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].column.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryModel::raw(const Row& row, int column) const
{
    const QueryColumn& c = columns_[column];
    if (!c.compute)
        return row.record.value(c.column);
    int computed = 0;
    // With columns [plain, computed, plain, computed], column 3 counts one computing column before
    // it, so it reads `computed[1]`. An index past the list yields an invalid `QVariant`.
    for (int i = 0; i < column; ++i)
        computed += columns_[i].compute ? 1 : 0;
    return row.computed.value(computed);
}

QVariant QueryModel::value(int row, const QString& name) const
{
    if (row < 0 || row >= rows_.size())
        return {};
    const int column = columnOf(name);
    // A name that is not a column falls back to the record field of that name, so fields the grid
    // doesn't show can still be read.
    return column >= 0 ? raw(rows_[row], column) : rows_[row].record.value(name);
}

mc::Money QueryModel::sum(const QString& name) const
{
    mc::Money total;
    // Each value is rounded to `Money` before adding, and null values count as 0. Only loaded rows
    // are summed.
    for (int r = 0; r < rows_.size(); ++r)
        total += mc::Money::fromDouble(value(r, name).toDouble());
    return total;
}

mc::reports::DataSource QueryModel::dataSource(const QList<int>& order) const
{
    QStringList names;
    // Field names come from the first row's record, and every row is read by those positions; with
    // no rows there are no fields.
    const QSqlRecord shape = rows_.isEmpty() ? QSqlRecord() : rows_.first().record;
    for (int i = 0; i < shape.count(); ++i)
        names << shape.fieldName(i);
    QList<int> computed;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compute) {
            names << columns_[i].column;
            computed << i;
        }
    QList<QVariantList> rows;
    // Rows follow the given order of model rows. Computed columns come after the record fields,
    // under their column names.
    for (int r : order) {
        QVariantList values;
        for (int i = 0; i < shape.count(); ++i)
            values << rows_[r].record.value(i);
        for (int c : computed)
            values << raw(rows_[r], c);
        rows << values;
    }
    return mc::reports::DataSource(names, rows);
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QueryColumn& c = columns_[index.column()];
    const QVariant v = raw(rows_[index.row()], index.column());
    switch (role) {
    case Qt::EditRole:
        // The edit role returns the raw value, which `QuerySort::lessThan` compares.
        return v;
    case Qt::TextAlignmentRole:
        return isNumber(c.kind) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        const QColor colour = rowColour_ ? rowColour_(rows_[index.row()].record) : QColor();
        if (!colour.isValid())
            return {};
        // A coloured row gets black text so it stays readable on its background. An invalid
        // colour, or no colour function, leaves the defaults.
        return role == Qt::BackgroundRole ? QVariant(colour) : QVariant(QColor(Qt::black));
    }
    case Qt::DisplayRole:
    case ExportRole:
        break;
    default:
        return {};
    }
    if (v.isNull())
        return role == ExportRole ? QVariant() : QVariant(QString());
    switch (c.kind) {
    case Kind::Money:
        return role == ExportRole ? QVariant(mc::Money::fromDouble(v.toDouble()).toDouble())
                                  : QVariant(mc::Money::fromDouble(v.toDouble()).text(2));
    case Kind::Count:
        return role == ExportRole ? QVariant(v.toDouble()) : QVariant(countText(v.toDouble()));
    case Kind::Date: {
        const QDate day = db::toDateTime(v).date();
        return role == ExportRole ? QVariant(day) : QVariant(day.toString(QStringLiteral("yyyy-MM-dd")));
    }
    case Kind::Bool:
        // Bool shows a check mark or nothing in both roles.
        return v.toBool() ? QStringLiteral("√") : QString();
    case Kind::Text:
        break;
    }
    return v.toString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        if (role == Qt::DisplayRole)
            return columns_[section].title;
        if (role == Qt::InitialSortOrderRole)  // the first click on a title sorts upwards, whatever the style
            return int(Qt::AscendingOrder);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- sorting -----------------------------------------------------------------------------

void QuerySort::sort(int column, Qt::SortOrder order)
{
    // Column -1 restores the source order without fetching. Any real column first loads every
    // page, so the sort covers all rows and not just the loaded ones.
    if (column >= 0)
        static_cast<QueryModel*>(sourceModel())->fetchAll();
    QSortFilterProxyModel::sort(column, order);
}

bool QuerySort::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* model = static_cast<const QueryModel*>(sourceModel());
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();  // empty cells first
    switch (model->columns()[left.column()].kind) {
    case Kind::Money:
        return mc::Money::fromDouble(a.toDouble()) < mc::Money::fromDouble(b.toDouble());
    case Kind::Count:
        return a.toDouble() < b.toDouble();
    case Kind::Date:
        return db::toDateTime(a) < db::toDateTime(b);
    case Kind::Bool:
        // False sorts before true.
        return !a.toBool() && b.toBool();
    case Kind::Text:
        break;
    }
    // Text compares by the user's locale, not by code point.
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

// ---- export ------------------------------------------------------------------------------

namespace {

// The shown rows as the export writes them.
class ExportValues : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Turning the display role into the export role hands the exporter typed numbers and dates
        // instead of formatted text.
        return QIdentityProxyModel::data(index, role == Qt::DisplayRole ? QueryModel::ExportRole : role);
    }
};

}  // namespace

// ---- two-level titles ----------------------------------------------------------------------

namespace {

// Titles "upper|lower" show on two lines: the upper part once across the neighbouring columns
// that share it, the lower part under it. Other titles fill both lines.
class BandedHeader : public QHeaderView {
public:
    explicit BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // The header doubles its height only while some title contains a bar.
        if (banded())
            size.setHeight(2 * size.height());
        return size;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        const QString title = titleOf(logical);
        const qsizetype bar = title.indexOf(u'|');
        if (bar < 0) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        const QString upper = title.left(bar);
        int first = visualIndex(logical);
        int last = first;
        // The group grows along neighbouring columns in visual order that share the same upper
        // text, so moving a column out of the run splits the shared cell.
        while (first > 0 && upperOf(logicalIndex(first - 1)) == upper)
            --first;
        while (last < count() - 1 && upperOf(logicalIndex(last + 1)) == upper)
            ++last;
        const int left = sectionViewportPosition(logicalIndex(first));
        const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
        const int half = rect.height() / 2;
        // Each column paints its own piece of the shared upper cell, so the text sits centred
        // over the whole group.
        painter->save();
        // Clipping to this section's top half means each section paints only its own slice of the
        // group cell. With a group spanning x 100 to 400 and this section at 200 to 300, only 200
        // to 300 is drawn, yet the text still centres on 100 to 400.
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
        paintCell(painter, QRect(left, rect.top(), right - left, half), upper);
        painter->restore();
        // The lower part gets the bottom half of this section alone.
        paintCell(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), title.mid(bar + 1));
    }

private:
    QString titleOf(int logical) const
    {
        // With no model there are no titles, and every section paints plainly.
        return model() ? model()->headerData(logical, orientation(), Qt::DisplayRole).toString() : QString();
    }
    QString upperOf(int logical) const
    {
        const QString title = titleOf(logical);
        const qsizetype bar = title.indexOf(u'|');
        return bar < 0 ? QString() : title.left(bar);
    }
    bool banded() const
    {
        for (int c = 0; c < count(); ++c)
            if (titleOf(c).contains(u'|'))
                return true;
        return false;
    }
    void paintCell(QPainter* painter, const QRect& rect, const QString& text) const
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.text = text;
        option.textAlignment = Qt::AlignCenter;
        // Both halves are drawn as header cells in the current style, so they look like ordinary
        // header sections.
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }
};

}  // namespace

// ---- view --------------------------------------------------------------------------------

QueryView::QueryView(const char* gridName, QueryColumns columns, QWidget* parent)
    : QWidget(parent), model_(new QueryModel(std::move(columns), this)), sort_(new QuerySort(this)),
      grid_(new QTableView(this)), footer_(new QTableView(this))
{
    sort_->setSourceModel(model_);
    // The custom header is installed before the model is set, so it receives the sort proxy as its
    // model.
    grid_->setHorizontalHeader(new BandedHeader(grid_));
    grid_->setObjectName(QLatin1String(gridName));
    grid_->setModel(sort_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSortingEnabled(true);
    grid_->sortByColumn(-1, Qt::AscendingOrder);  // the statement's order until a title is clicked
    grid_->horizontalHeader()->setStretchLastSection(true);

    footer_->setObjectName(QLatin1String(gridName) + QStringLiteral("Footer"));
    // The footer has one row and the model's column count; `footer_` owns it.
    footer_->setModel(new QStandardItemModel(1, model_->columnCount(), footer_));
    footer_->horizontalHeader()->hide();
    footer_->verticalHeader()->hide();
    footer_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footer_->setSelectionMode(QAbstractItemView::NoSelection);
    footer_->setFocusPolicy(Qt::NoFocus);
    footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer_->horizontalHeader()->setStretchLastSection(true);
    // The footer's height is fixed at one default row plus its frame.
    footer_->setFixedHeight(footer_->verticalHeader()->defaultSectionSize() + 2 * footer_->frameWidth());

    showFooter();
    hideColumns();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid_, 1);
    layout->addWidget(footer_);

    // The footer follows the grid's column widths and its sideways scrolling.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { alignFooter(); });
    connect(grid_->verticalHeader(), &QHeaderView::geometriesChanged, this, [this] { alignFooter(); });
    // Scrolling is synced one way only, from grid to footer; the footer's own scroll bar is always
    // off.
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_->horizontalScrollBar(),
            &QScrollBar::setValue);
}

void QueryView::load(QSqlQuery query)
{
    QList<QSqlRecord> records;
    while (query.next())
        records << query.record();
    load(std::move(records));
}

void QueryView::load(QList<QSqlRecord> records)
{
    model_->load(std::move(records));
    // Without given sums, the footer sums the rows that are loaded, and in this case those are all
    // of them.
    givenSums_.reset();
    showLoaded(false);
}

void QueryView::loadPaged(QueryModel::PageReader read, qint64 total, QHash<QString, mc::Money> sums, int pageSize)
{
    model_->loadPaged(std::move(read), total, pageSize);
    // A paged list has only one page loaded, so its sums must come from the caller.
    givenSums_ = std::move(sums);
    showLoaded(true);
}

void QueryView::showLoaded(bool paged)
{
    // A paged list starts in its own order: a title sort kept from the last list would sort
    // each page as it arrives instead of all rows.
    if (paged && sort_->sortColumn() >= 0)
        grid_->sortByColumn(-1, Qt::AscendingOrder);
    hideColumns();  // a reset model shows every column again
    fillFooter();
    alignFooter();
    // Listeners such as `QueryChart` redraw on this signal.
    emit loaded();
}

void QueryView::setColumns(QueryColumns columns)
{
    model_->setColumns(std::move(columns));
    givenSums_.reset();
    // The footer gets the new column count before it is filled again.
    static_cast<QStandardItemModel*>(footer_->model())->setColumnCount(model_->columnCount());
    showFooter();
    hideColumns();
    fillFooter();
    alignFooter();
    emit loaded();
}

int QueryView::rowCount() const
{
    return sort_->rowCount();
}

QList<int> QueryView::shownOrder() const
{
    QList<int> order;
    // Each shown row is mapped back to its model row, from top to bottom, so callers can read rows
    // in on-screen order.
    for (int r = 0; r < sort_->rowCount(); ++r)
        order << sort_->mapToSource(sort_->index(r, 0)).row();
    return order;
}

QVariant QueryView::selected(const QString& column) const
{
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {};
    // Single selection means the first selected row is the only one.
    return model_->value(sort_->mapToSource(rows.first()).row(), column);
}

bool QueryView::select(const QString& column, const QVariant& value)
{
    const QList<int> order = shownOrder();
    for (int r = 0; r < order.size(); ++r) {
        // The raw values are compared as `QVariant`, and the first match in shown order is
        // selected. In a paged list only loaded rows are searched.
        if (model_->value(order[r], column) == value) {
            grid_->selectRow(r);
            return true;
        }
    }
    return false;
}

QVariant QueryView::shownValue(int row, const QString& column) const
{
    if (row < 0 || row >= sort_->rowCount())
        return {};
    // A row outside the shown range gives an invalid `QVariant`, which reads as 0 or an empty
    // string.
    return model_->value(sort_->mapToSource(sort_->index(row, 0)).row(), column);
}

// The footer shows only under a grid with summed columns.
void QueryView::showFooter()
{
    bool anySummed = false;
    for (const QueryColumn& c : model_->columns())
        anySummed = anySummed || c.summed;
    footer_->setVisible(anySummed);
}

void QueryView::hideColumns()
{
    for (int c = 0; c < model_->columnCount(); ++c) {
        grid_->setColumnHidden(c, model_->columns()[c].hidden);
        footer_->setColumnHidden(c, model_->columns()[c].hidden);
    }
}

// A summed money column shows two decimals and a summed count uses `countText`; other columns stay
// empty. "合计" goes into the first visible column only when that column is not summed. For example,
// with columns [code (hidden), name, qty (summed)], the name column gets "合计".
void QueryView::fillFooter()
{
    auto* sums = static_cast<QStandardItemModel*>(footer_->model());
    // An empty row-header label keeps the footer from showing the row number 1.
    sums->setVerticalHeaderLabels({QString()});
    const QueryColumns& columns = model_->columns();
    int firstShown = -1;
    for (int c = 0; c < columns.size(); ++c) {
        QString text;
        if (columns[c].summed) {
            const mc::Money total =
                givenSums_ ? givenSums_->value(columns[c].column) : model_->sum(columns[c].column);
            text = columns[c].kind == Kind::Money ? total.text(2) : countText(total.toDouble());
        }
        auto* item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sums->setItem(0, c, item);
        if (firstShown < 0 && !columns[c].hidden)
            firstShown = c;
    }
    if (firstShown >= 0 && !columns[firstShown].summed)
        sums->setItem(0, firstShown, new QStandardItem(QStringLiteral("合计")));
}

void QueryView::alignFooter()
{
    // The footer's row header takes the room of the grid's row numbers, so the sums sit under
    // their columns.
    footer_->verticalHeader()->setVisible(grid_->verticalHeader()->isVisible());
    QHeaderView* rows = grid_->verticalHeader();
    footer_->verticalHeader()->setFixedWidth(rows->isVisible() ? rows->width()
                                                               : qMax(rows->minimumWidth(), rows->sizeHint().width()));
    // The last column stretches to the footer's own width, as the grid's does to the grid's.
    for (int c = 0; c + 1 < model_->columnCount(); ++c)
        footer_->setColumnWidth(c, grid_->columnWidth(c));
}

void QueryView::print(const QString& templateName)
{
    // Fetching everything first means the report covers every row, bound in the order the grid
    // shows.
    model_->fetchAll();
    mc::reports::Report report;
    report.load(mc::reports::templatePath(mc::appPath, templateName));
    report.bind(mc::reports::printSource, model_->dataSource(shownOrder()));
    mc::reports::previewReport(report, window());
}

bool QueryView::exportTo(const QString& path, const QString& title, const QString& maker)
{
    model_->fetchAll();
    ExportValues values;
    // Exporting through the sort proxy writes rows in on-screen order. Hidden columns are passed
    // on to be left out.
    values.setSourceModel(sort_);
    QSet<int> hidden;
    QHash<int, QString> numberFormats;
    const QueryColumns& columns = model_->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].hidden)
            hidden.insert(c);
        if (columns[c].kind == Kind::Money)
            numberFormats.insert(c, QStringLiteral("0.00"));
        else if (columns[c].kind == Kind::Count)
            numberFormats.insert(c, QStringLiteral("General"));
    }
    return mc::exportModel(window(), values, hidden, numberFormats, path, title, maker);
}

void QueryView::exportAsk(const QString& filename, const QString& title, const QString& maker)
{
    const QString path = mc::askExportPath(window(), filename);
    // An empty path means the user cancelled, and nothing is exported.
    if (!path.isEmpty())
        exportTo(path, title, maker);
}

}  // namespace mc::ui
