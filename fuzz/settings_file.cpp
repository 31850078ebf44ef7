// The workstation settings file on any content: every setting the program keeps there reads
// without a crash (readint and readbool only interpret what readstr gives), and writing one of
// them changes that one alone and reads back as written.
// Input: the file, then after the last 01h byte the value written (UTF-8); the byte after that
// 01h picks the setting.
#include "globals.h"
#include "settings_table.h"
#include "utils/sysset.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Stored {
    QString section;
    QString key;
};

const std::vector<Stored>& storedSettings()
{
    static const std::vector<Stored> all = [] {
        std::vector<Stored> out;
        for (const mc::Setting& s : mc::settingsTable())
            if (!mc::iniSection(s).isEmpty())
                out.push_back({mc::iniSection(s), QString::fromLatin1(s.key)});
        return out;
    }();
    return all;
}

QHash<QString, QString> readAll()
{
    QHash<QString, QString> values;
    for (const Stored& s : storedSettings())
        values.insert(s.section + u'/' + s.key, mc::readstr(s.section, s.key));
    return values;
}

void require(bool ok, const char* what, const QString& key)
{
    if (ok)
        return;
    std::fprintf(stderr, "settings file: %s (%s)\n", what, qPrintable(key));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir folder;
    mc::appPath = folder.path() + u'/';
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.lastIndexOf('\x01');
    const QByteArray file = split < 0 ? input : input.left(split);
    const QByteArray tail = split < 0 ? QByteArray() : input.mid(split + 1);
    {
        QFile f(mc::syssetPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(file);
    }
    const QHash<QString, QString> before = readAll();
    if (tail.isEmpty())
        return 0;

    const Stored& target = storedSettings()[std::uint8_t(tail[0]) % storedSettings().size()];
    const QString value = QString::fromUtf8(tail.mid(1));
    if (!mc::writestr(target.section, target.key, value))
        return 0;
    QString expected = value;
    expected.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    QHash<QString, QString> after = readAll();
    const QString name = target.section + u'/' + target.key;
    require(after.value(name) == expected, "the value written does not read back", name);
    after.insert(name, before.value(name));
    for (auto it = before.begin(); it != before.end(); ++it)
        require(after.value(it.key()) == it.value(), "writing one setting changed another", it.key());
    return 0;
}
