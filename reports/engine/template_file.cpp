/*
 * Reads and writes report templates as XML: a report root with a version, one page element with
 * size and margins, then band elements holding text, line, rect and picture objects. parseTemplate
 * walks the elements in order with QXmlStreamReader and fills a ReportTemplate through small
 * attribute readers that fall back to defaults on missing or bad values. On any XML error it
 * returns the error with its line number and an empty template. serializeTemplate writes the same
 * shape back, leaving out empty or false attributes, and saveTemplate writes that through
 * QSaveFile.
 */
#include "template_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace mc::reports {

namespace {

// Templates with a higher version are refused on load; a missing version counts as this one.
constexpr int formatVersion = 1;

// "inf" and "nan" read as numbers too, but no layout can place or page them: they count as
// missing.
double number(const QXmlStreamAttributes& a, const char* name, double fallback)
{
    const QStringView v = a.value(QLatin1String(name));
    bool ok = false;
    // A missing attribute gives an empty view and ok false, so it takes the fallback; size="abc"
    // keeps the font's default size.
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : fallback;
}

// Lengths never go below zero: a negative band height would run the layout backwards.
double length(const QXmlStreamAttributes& a, const char* name, double fallback)
{
    return std::max(0.0, number(a, name, fallback));
}

// Only "1" or "true", compared case-sensitively, count as set; "TRUE", "yes" or a missing
// attribute read as false.
bool flag(const QXmlStreamAttributes& a, const char* name)
{
    const QStringView v = a.value(QLatin1String(name));
    return v == QLatin1String("1") || v == QLatin1String("true");
}

QString text(const QXmlStreamAttributes& a, const char* name)
{
    return a.value(QLatin1String(name)).toString();
}

// Each letter l, t, r or b, in any case and order, sets one side; other characters are ignored and
// repeats change nothing, so "TLx l" gives FrameLeft | FrameTop.
int parseFrame(QStringView v)
{
    int frame = 0;
    for (QChar c : v) {
        switch (c.toLower().unicode()) {
        case 'l': frame |= FrameLeft; break;
        case 't': frame |= FrameTop; break;
        case 'r': frame |= FrameRight; break;
        case 'b': frame |= FrameBottom; break;
        default: break;
        }
    }
    return frame;
}

// Sides are written in the fixed order l, t, r, b, which parseFrame reads back to the same bits.
QString frameText(int frame)
{
    QString s;
    if (frame & FrameLeft) s += u'l';
    if (frame & FrameTop) s += u't';
    if (frame & FrameRight) s += u'r';
    if (frame & FrameBottom) s += u'b';
    return s;
}

// Words are space-separated and may come in any order; unknown words leave the alignment
// unchanged, an axis not named keeps the object's current value, and of two words for one axis the
// last wins.
void parseAlign(QStringView v, ReportObject& o)
{
    for (QStringView word : v.split(u' ', Qt::SkipEmptyParts)) {
        if (word == QLatin1String("left")) o.halign = HAlign::Left;
        else if (word == QLatin1String("center")) o.halign = HAlign::Center;
        else if (word == QLatin1String("right")) o.halign = HAlign::Right;
        else if (word == QLatin1String("top")) o.valign = VAlign::Top;
        else if (word == QLatin1String("middle")) o.valign = VAlign::Center;
        else if (word == QLatin1String("bottom")) o.valign = VAlign::Bottom;
    }
}

QString alignText(const ReportObject& o)
{
    // Both words are always written, e.g. "center middle"; VAlign::Center is written as middle so
    // parseAlign maps it back to the same pair.
    const char* h = o.halign == HAlign::Left ? "left" : o.halign == HAlign::Center ? "center" : "right";
    const char* v = o.valign == VAlign::Top ? "top" : o.valign == VAlign::Center ? "middle" : "bottom";
    return QLatin1String(h) + u' ' + QLatin1String(v);
}

// Any other element name returns false and leaves *kind unset; the band loop then skips that
// element with all its children.
bool objectKind(QStringView element, ObjectKind* kind)
{
    if (element == QLatin1String("text")) *kind = ObjectKind::Text;
    else if (element == QLatin1String("line")) *kind = ObjectKind::Line;
    else if (element == QLatin1String("rect")) *kind = ObjectKind::Rect;
    else if (element == QLatin1String("picture")) *kind = ObjectKind::Picture;
    else return false;
    return true;
}

const char* elementOf(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return "text";
    case ObjectKind::Line: return "line";
    case ObjectKind::Rect: return "rect";
    case ObjectKind::Picture: return "picture";
    }
    return "text";
}

// Every attribute is read whatever the kind, so a line may carry font values that serialize never
// writes back. readElementText consumes the element through its end tag, which is why the band
// loop does not skip after this call. Picture content is base64 of the image bytes, and line and
// rect content is dropped.
ReportObject readObject(QXmlStreamReader& xml, ObjectKind kind)
{
    const QXmlStreamAttributes a = xml.attributes();
    ReportObject o;
    o.kind = kind;
    o.name = text(a, "name");
    o.rect = QRectF(length(a, "left", 0), length(a, "top", 0), length(a, "width", 0), length(a, "height", 0));
    o.format = text(a, "format");
    o.font.family = text(a, "font");
    // Size and line width keep the object's defaults when absent or unreadable; the rectangle's
    // parts default to 0.
    o.font.size = number(a, "size", o.font.size);
    o.font.bold = flag(a, "bold");
    o.font.italic = flag(a, "italic");
    o.font.underline = flag(a, "underline");
    parseAlign(a.value(QLatin1String("align")), o);
    o.frame = parseFrame(a.value(QLatin1String("frame")));
    o.wordWrap = flag(a, "wrap");
    o.lineWidth = length(a, "linewidth", o.lineWidth);
    const QString content = xml.readElementText();
    if (kind == ObjectKind::Picture)
        o.picture = QByteArray::fromBase64(content.toLatin1());
    else if (kind == ObjectKind::Text)
        o.text = content;
    return o;
}

// Shortest form with up to 10 significant digits: 12.5 stays "12.5" and 1/3 becomes
// "0.3333333333".
QString fmt(double v)
{
    return QString::number(v, 'g', 10);
}

}  // namespace

// appPath must end with a separator: "/opt/app/" and "sales" give "/opt/app/report/sales.fr3".
QString templatePath(const QString& appPath, const QString& name)
{
    return appPath + QStringLiteral("report/") + name + QStringLiteral(".fr3");
}

LoadResult parseTemplate(const QByteArray& data)
{
    LoadResult result;
    QXmlStreamReader xml(data);
    // Only the first start element is checked; a declaration or comment before the root is passed
    // over by readNextStartElement.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report")) {
        result.error = QStringLiteral("不是报表模板文件");
        return result;
    }
    // A missing or unreadable version counts as formatVersion, so files without one still load.
    if (number(xml.attributes(), "version", formatVersion) > formatVersion) {
        result.error = QStringLiteral("报表模板的版本太新");
        return result;
    }
    ReportTemplate& r = result.report;
    // Walks the direct children of report; each branch must consume its whole element, by skipping
    // or by the inner loop, so the next call lands on a sibling.
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            PageSetup& p = r.page;
            p.width = length(a, "width", p.width);
            p.height = length(a, "height", p.height);
            p.marginLeft = length(a, "left", p.marginLeft);
            p.marginTop = length(a, "top", p.marginTop);
            p.marginRight = length(a, "right", p.marginRight);
            p.marginBottom = length(a, "bottom", p.marginBottom);
            // raiseError puts the reader into its error state: the next readNextStartElement
            // returns false, ending the loop, and the check below turns that into the result.
            if (p.width <= p.marginLeft + p.marginRight)
                xml.raiseError(QStringLiteral("页面宽度不够"));
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("band")) {
            Band b;
            if (!bandTypeFromName(text(a, "type"), &b.type)) {
                xml.raiseError(QStringLiteral("未知的区域类型 ") + text(a, "type"));
                // Leaves the loop without consuming the band; the error just raised makes the
                // whole load fail.
                break;
            }
            b.name = text(a, "name");
            b.height = length(a, "height", b.height);
            b.source = text(a, "source");
            b.condition = text(a, "condition");
            b.stretch = flag(a, "stretch");
            // Reads the band's children up to its end tag; unknown child elements are skipped
            // whole, so object kinds this code does not know do not stop a load.
            while (xml.readNextStartElement()) {
                ObjectKind kind;
                if (objectKind(xml.name(), &kind))
                    b.objects << readObject(xml, kind);
                else
                    xml.skipCurrentElement();
            }
            // Bands keep file order; a band appended before an error is still thrown away below.
            r.bands << b;
        } else {
            xml.skipCurrentElement();
        }
    }
    // Any error, whether raised here or from malformed XML, replaces the partly built template
    // with an empty one.
    if (xml.hasError()) {
        result.error = QStringLiteral("报表模板有错误(第%1行): %2").arg(xml.lineNumber()).arg(xml.errorString());
        result.report = ReportTemplate();
    }
    return result;
}

LoadResult loadTemplate(const QString& file)
{
    QFile f(file);
    // A missing file gives an empty result with no error text, which callers can tell apart from a
    // failed open or parse.
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return {ReportTemplate(), QStringLiteral("无法打开报表模板 ") + file + QStringLiteral(": ") + f.errorString()};
    return parseTemplate(f.readAll());
}

QByteArray serializeTemplate(const ReportTemplate& r)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(formatVersion));
    xml.writeEmptyElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("width"), fmt(r.page.width));
    xml.writeAttribute(QStringLiteral("height"), fmt(r.page.height));
    xml.writeAttribute(QStringLiteral("left"), fmt(r.page.marginLeft));
    xml.writeAttribute(QStringLiteral("top"), fmt(r.page.marginTop));
    xml.writeAttribute(QStringLiteral("right"), fmt(r.page.marginRight));
    xml.writeAttribute(QStringLiteral("bottom"), fmt(r.page.marginBottom));
    // Bands and objects are written in list order, each element closed after its children, so the
    // nesting matches what parseTemplate walks.
    for (const Band& b : r.bands) {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("type"), bandTypeName(b.type));
        if (!b.name.isEmpty()) xml.writeAttribute(QStringLiteral("name"), b.name);
        xml.writeAttribute(QStringLiteral("height"), fmt(b.height));
        if (!b.source.isEmpty()) xml.writeAttribute(QStringLiteral("source"), b.source);
        if (!b.condition.isEmpty()) xml.writeAttribute(QStringLiteral("condition"), b.condition);
        if (b.stretch) xml.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
        for (const ReportObject& o : b.objects) {
            xml.writeStartElement(QLatin1String(elementOf(o.kind)));
            if (!o.name.isEmpty()) xml.writeAttribute(QStringLiteral("name"), o.name);
            xml.writeAttribute(QStringLiteral("left"), fmt(o.rect.left()));
            xml.writeAttribute(QStringLiteral("top"), fmt(o.rect.top()));
            xml.writeAttribute(QStringLiteral("width"), fmt(o.rect.width()));
            xml.writeAttribute(QStringLiteral("height"), fmt(o.rect.height()));
            // Font, alignment, frame, wrap and format are written only for text objects; pictures
            // carry base64 content, and lines and rects carry only a line width.
            if (o.kind == ObjectKind::Text) {
                if (!o.font.family.isEmpty()) xml.writeAttribute(QStringLiteral("font"), o.font.family);
                xml.writeAttribute(QStringLiteral("size"), fmt(o.font.size));
                if (o.font.bold) xml.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                if (o.font.italic) xml.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                if (o.font.underline) xml.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
                xml.writeAttribute(QStringLiteral("align"), alignText(o));
                if (o.frame) xml.writeAttribute(QStringLiteral("frame"), frameText(o.frame));
                if (o.wordWrap) xml.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
                if (!o.format.isEmpty()) xml.writeAttribute(QStringLiteral("format"), o.format);
                xml.writeCharacters(o.text);
            } else if (o.kind == ObjectKind::Picture) {
                xml.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
            } else {
                xml.writeAttribute(QStringLiteral("linewidth"), fmt(o.lineWidth));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QString saveTemplate(const ReportTemplate& report, const QString& file)
{
    // Creates the file's folder first, such as the report folder under the application path.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("无法保存报表模板 ") + file + QStringLiteral(": ") + f.errorString();
    f.write(serializeTemplate(report));
    // commit replaces the target only when every write succeeded; otherwise the old template stays
    // and the error is returned.
    if (!f.commit())
        return QStringLiteral("无法保存报表模板 ") + file + QStringLiteral(": ") + f.errorString();
    // An empty string means the save succeeded.
    return {};
}

}  // namespace mc::reports
