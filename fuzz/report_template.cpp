// The report template loader on any file: it gives a template or an error, never a crash; every
// length it keeps is a finite number the layout can compute with; and a template it loaded
// loads again, unchanged, once saved.
#include "template_file.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "report template: %s\n", what);
    std::abort();
}

bool finite(const mc::reports::ReportTemplate &t)
{
    const auto &p = t.page;
    for (double v : {p.width, p.height, p.marginLeft, p.marginTop, p.marginRight, p.marginBottom})
        if (!std::isfinite(v))
            return false;
    for (const auto &b : t.bands) {
        if (!std::isfinite(b.height))
            return false;
        for (const auto &o : b.objects)
            for (double v : {o.rect.left(), o.rect.top(), o.rect.width(), o.rect.height(), o.font.size,
                             o.lineWidth})
                if (!std::isfinite(v))
                    return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace mc::reports;
    const LoadResult first = parseTemplate(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!first.error.isEmpty())
        return 0;
    require(finite(first.report), "a length that is not a finite number");
    const QByteArray saved = serializeTemplate(first.report);
    const LoadResult again = parseTemplate(saved);
    require(again.error.isEmpty(), "a loaded template does not load once saved");
    require(serializeTemplate(again.report) == saved, "a saved template changes when loaded again");
    return 0;
}
