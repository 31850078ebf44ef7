/*
 * Loads the first worksheet of an .xlsx or .xls file into a sparse map of cell texts keyed by
 * 1-based row and column. WorkbookReader::open checks the first four bytes and lets WorkbookFill
 * parse the matching format. The .xlsx path finds the first sheet through workbook.xml and its
 * relationships, resolves shared strings and walks the sheet XML. The .xls path asks freexl for
 * every cell of sheet 0. Both write through WorkbookReader::set, and any failure leaves the reader
 * empty.
 */
#include "utils/workbook_reader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <freexl.h>

#include <optional>
#include <vector>

namespace mc {

// Fills a reader from either format; a friend so the reader keeps a read-only interface.
class WorkbookFill {
public:
    // Holds a reference, so the reader must outlive the fill; open makes one on the stack for a
    // single call.
    explicit WorkbookFill(WorkbookReader& reader) : reader_(reader) {}

    WorkbookReader::OpenResult xlsx(const QString& path);
    WorkbookReader::OpenResult xls(const QString& path);

private:
    WorkbookReader& reader_;
};

namespace {

using Result = WorkbookReader::OpenResult;

// The row goes in the high 32 bits and the column in the low 32, so row 2, column 3 gives
// 0x0000000200000003 and each positive pair gets its own key.
quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

// A number as a general cell shows it: no trailing zeros, no exponent for everyday values.
QString numberText(double value) { return QString::number(value, 'g', 15); }

// An open .xlsx package. The same minizip that writes our exports reads them.
class ZipPackage {
public:
    // unzOpen64 gives null when the file is no readable zip. isOpen reports that, and every entry
    // call then yields nothing.
    explicit ZipPackage(const QString& path) : zip_(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipPackage()
    {
        if (zip_)
            unzClose(zip_);
    }
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool isOpen() const { return zip_ != nullptr; }

    // The bytes of one entry; nothing when it is missing, damaged or implausibly large.
    std::optional<QByteArray> entry(const QString& name) const
    {
        // Reading stops once the collected bytes reach this size; n is then still positive, so the
        // entry yields nothing.
        constexpr qsizetype kLimit = 256 * 1024 * 1024;
        if (!zip_ || unzLocateFile(zip_, name.toUtf8().constData(), 2 /* any letter case */) != UNZ_OK
            || unzOpenCurrentFile(zip_) != UNZ_OK)
            return std::nullopt;
        QByteArray bytes;
        char chunk[16384];
        int n = 0;
        while ((n = unzReadCurrentFile(zip_, chunk, sizeof chunk)) > 0 && bytes.size() < kLimit)
            bytes.append(chunk, n);
        // An entry counts only if the last read returned 0 (end of data) and the close succeeded.
        // A stopped or failed read still closes the entry but yields nothing.
        const bool whole = n == 0 && unzCloseCurrentFile(zip_) == UNZ_OK;
        if (n != 0)
            unzCloseCurrentFile(zip_);
        return whole ? std::optional(bytes) : std::nullopt;
    }

private:
    unzFile zip_;
};

// The texts of <si> entries; rich-text runs are joined, phonetic hints (<rPh>) left out.
std::vector<QString> sharedStrings(const QByteArray& xml)
{
    std::vector<QString> strings;
    QXmlStreamReader r(xml);
    // Counts the nesting depth of rPh so that any t inside a phonetic hint is skipped; a t before
    // the first si is ignored as well.
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"si")
                strings.emplace_back();
            else if (r.name() == u"rPh")
                ++phonetic;
            else if (r.name() == u"t" && !phonetic && !strings.empty())
                strings.back() += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"rPh") {
            --phonetic;
        }
    }
    return strings;
}

// "xl/worksheets/sheet1.xml" of the first <sheet> of workbook.xml, through its relationship.
QString firstSheetPath(const QByteArray& workbook, const QByteArray& rels)
{
    QString id;
    QXmlStreamReader w(workbook);
    // Stops at the first sheet element that has an attribute whose local name is id; the namespace
    // prefix is not checked.
    while (!w.atEnd() && id.isEmpty()) {
        w.readNext();
        if (w.isStartElement() && w.name() == u"sheet")
            for (const QXmlStreamAttribute& a : w.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
    }
    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"Relationship"
            && r.attributes().value(QLatin1String("Id")) == id) {
            const QString target = r.attributes().value(QLatin1String("Target")).toString();
            // A target starting with / is taken from the package root, so the slash is dropped.
            // Otherwise it is under xl/: worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    return {};
}

// "BC12" -> row 12, column 55. A reference outside the largest sheet (XFD1048576) or with other
// letters than A-Z names no cell; counting on would overflow and land on some other cell.
bool parseReference(QStringView ref, int& row, int& column)
{
    constexpr int kColumns = 16384, kRows = 1048576;
    column = 0;
    qsizetype i = 0;
    // Letters are read as base-26 digits with A as 1, so BC is 2*26+3 = 55. The check inside the
    // loop stops before the column can overflow.
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t letter = ref[i].toUpper().unicode();
        if (letter < u'A' || letter > u'Z')
            return false;
        column = column * 26 + (letter - u'A' + 1);
        if (column > kColumns)
            return false;
    }
    bool ok = false;
    // What follows the letters must be a whole number in range, so A, A0 and B1048577 are
    // rejected.
    row = ref.mid(i).toInt(&ok);
    return ok && column > 0 && row > 0 && row <= kRows;
}

}  // namespace

Result WorkbookFill::xlsx(const QString& path)
{
    const ZipPackage zip(path);
    if (!zip.isOpen())
        return Result::NotWorkbook;
    const auto workbook = zip.entry(QStringLiteral("xl/workbook.xml"));
    const auto rels = zip.entry(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels)
        return Result::NotWorkbook;
    const auto sheet = zip.entry(firstSheetPath(*workbook, *rels));
    if (!sheet)
        return Result::NotWorkbook;
    // Shared strings are optional; without them every index falls outside the empty list and the
    // cell stays empty.
    const std::vector<QString> strings = sharedStrings(
        zip.entry(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));

    QXmlStreamReader r(*sheet);
    int row = 0, column = 0;
    QString type;
    bool inCell = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"c") {
            // A bad reference sets inCell false, so that cell's values are ignored until the next
            // c element.
            inCell = parseReference(r.attributes().value(QLatin1String("r")), row, column);
            type = r.attributes().value(QLatin1String("t")).toString();
        } else if (r.isEndElement() && r.name() == u"c") {
            inCell = false;
        } else if (inCell && r.isStartElement() && r.name() == u"v") {
            const QString v = r.readElementText();
            if (type == u"s") {
                // A negative index wraps to a huge size_t, so it fails the bound check like an
                // oversized one and gives an empty string, which set discards.
                const auto index = static_cast<size_t>(v.toLongLong());
                reader_.set(row, column, index < strings.size() ? strings[index] : QString());
            } else if (type == u"b") {
                reader_.set(row, column, v == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            } else if (type == u"str" || type == u"e") {
                reader_.set(row, column, v);
            } else {
                bool ok = false;
                const double number = v.toDouble(&ok);
                // Plain numbers are reformatted, so 3.50 reads as 3.5; text that does not parse as
                // a number is kept as written.
                reader_.set(row, column, ok ? numberText(number) : v);
            }
        } else if (inCell && type == u"inlineStr" && r.isStartElement() && r.name() == u"t") {
            // An inline string may have several t runs, and each one is appended to what the cell
            // already holds.
            reader_.set(row, column, reader_.cell(row, column) + r.readElementText());
        }
    }
    // Malformed sheet XML fails the whole load, and open then clears any cells already set.
    return r.hasError() ? Result::NotWorkbook : Result::Opened;
}

Result WorkbookFill::xls(const QString& path)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (opened != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        // Only running out of memory counts as ReaderFailed; any other open error means the file
        // is not a workbook.
        return opened == FREEXL_INSUFFICIENT_MEMORY ? Result::ReaderFailed : Result::NotWorkbook;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        freexl_close(handle);
        return Result::NotWorkbook;
    }
    // freexl counts from 0, so cell (0,0) is stored as row 1, column 1, the numbering the .xlsx
    // references use.
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                continue;
            const int row = int(r) + 1, column = int(c) + 1;
            switch (value.type) {
            case FREEXL_CELL_INT:
                reader_.set(row, column, QString::number(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                reader_.set(row, column, numberText(value.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Dates and times are stored as the text freexl gives, not converted to numbers.
                reader_.set(row, column, QString::fromUtf8(value.value.text_value));
                break;
            default:
                break;
            }
        }
    }
    freexl_close(handle);
    return Result::Opened;
}

void WorkbookReader::set(int row, int column, const QString& text)
{
    // Empty texts are not stored, so lastRow_ is the last row holding any text, and blank trailing
    // rows do not count.
    if (text.isEmpty())
        return;
    cells_.insert(key(row, column), text);
    lastRow_ = qMax(lastRow_, row);
}

WorkbookReader::OpenResult WorkbookReader::open(const QString& path)
{
    // State is reset before anything is tried, so a reader reused for another file never mixes in
    // old cells.
    cells_.clear();
    lastRow_ = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return OpenResult::NotWorkbook;
    const QByteArray magic = file.read(4);
    file.close();
    WorkbookFill fill(*this);
    OpenResult result = OpenResult::NotWorkbook;
    // The first four bytes choose the parser. Anything else, including a file shorter than four
    // bytes, stays NotWorkbook.
    if (magic == QByteArray("PK\x03\x04", 4))
        result = fill.xlsx(path);
    else if (magic == QByteArray("\xD0\xCF\x11\xE0", 4))
        result = fill.xls(path);
    // A parser may have set cells before failing, so they are cleared to leave an empty reader.
    if (result != OpenResult::Opened) {
        cells_.clear();
        lastRow_ = 0;
    }
    return result;
}

QString WorkbookReader::cell(int row, int column) const
{
    return cells_.value(key(row, column));
}

QString workbookOpenMessage(WorkbookReader::OpenResult result)
{
    switch (result) {
    case WorkbookReader::OpenResult::Opened:
        return {};
    case WorkbookReader::OpenResult::ReaderFailed:
        return QStringLiteral("Excel 没有安装!");
    case WorkbookReader::OpenResult::NotWorkbook:
        break;
    }
    return QStringLiteral("请选择EXCEL电子表格!");
}

}  // namespace mc
