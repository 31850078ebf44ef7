// The .xlsx reader of the goods and attendance imports on any workbook parts: the input is the
// workbook, its relationships, the first sheet and the shared strings, split by 01h bytes; they
// are packed into a workbook file the reader then opens as an import would.
#include "utils/workbook_reader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <minizip/zip.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include <unistd.h>

namespace {

const char *const kParts[] = {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                              "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"};

QString workbookPath()
{
    static const QString path = QDir::tempPath() + QStringLiteral("/membercard-fuzz-workbook-%1.xlsx")
                                                       .arg(QString::number(qint64(getpid())));
    return path;
}

bool pack(const QList<QByteArray> &parts, const QString &path)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kParts)); ++i) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, kParts[i], &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) != ZIP_OK)
            break;
        zipWriteInFileInZip(zip, parts[i].constData(), unsigned(parts[i].size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> parts = input.split('\x01');
    parts.prepend(QByteArray("<?xml version=\"1.0\"?><Types/>"));
    if (!pack(parts, workbookPath()))
        return 0;
    mc::WorkbookReader reader;
    if (reader.open(workbookPath()) == mc::WorkbookReader::OpenResult::Opened) {
        for (int row = 1; row <= qMin(reader.lastRow(), 50); ++row)
            for (int column = 1; column <= 10; ++column)
                reader.cell(row, column);
    }
    return 0;
}
