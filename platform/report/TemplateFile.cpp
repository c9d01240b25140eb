/*
 * Turns a ReportTemplate into XML and back. parseTemplate walks the bytes with a forward-only
 * stream reader and fills the structs from the outside in: template, page, band, object.
 * serializeTemplate goes the same way down and writes each element with a stream writer. Both
 * directions share the root name and the word tables, so a word changed in a table changes reading
 * and writing together. Many attributes are left out when they hold the value the reader assumes
 * anyway, so a default changed on one side has to change on the other. The two file functions add
 * the disk access and error messages naming the path.
 */
#include "platform/report/TemplateFile.h"

#include "platform/report/XmlReader.h"
#include "platform/report/XmlWords.h"
#include "platform/system/WholeFileWrite.h"

#include <QFile>
#include <QXmlStreamWriter>

namespace platform::report {

namespace {

// Written as the outermost element and demanded again on reading, so a new name here would make
// templates already saved unreadable.
const char *const kRoot = "VarnelaReport";

// Each read method starts with the stream on its element's start tag and returns with that element
// used up, so the caller's nextChild() lands on the next sibling. The stream can't go back, so one
// Reader serves for one read().
class Reader : XmlReader<TemplateError>
{
public:
    explicit Reader(const QByteArray &xml)
        : XmlReader(xml)
    {}

    ReportTemplate read()
    {
        ReportTemplate report;
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String(kRoot))
            fail(QStringLiteral("це не шаблон звіту Варнели"));
        // A missing or non-numeric version becomes 0 through toInt() and is refused along with
        // newer ones: with kFormatVersion at 1, just "1" passes. This comes before the content is
        // read, so no other format is taken for this one.
        const int version = attrs().value(QLatin1String("version")).toInt();
        if (version < 1 || version > ReportTemplate::kFormatVersion)
            fail(QStringLiteral("невідома версія формату шаблону «%1»").arg(attrs().value(QLatin1String("version"))));
        // Replaces the default that a new ReportTemplate carries, so an old template doesn't pass
        // for one made by the current engine.
        report.engineVersion = attr("engine");
        while (nextChild()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("Dataset")) {
                report.datasets << required(QStringLiteral("name"));
                skip();
            } else if (name == QLatin1String("Variable")) {
                // The attributes belong to the current start tag, so they are read before skip()
                // moves the stream on.
                report.variables << ReportVariable{required(QStringLiteral("name")), attr("value")};
                // readElementText() consumes the element up to its end tag, so the script branch
                // below needs no skip(). Without a Script element the report keeps emptyScript().
                skip();
            } else if (name == QLatin1String("Script"))
                report.script = m_xml.readElementText();
            else if (name == QLatin1String("Page"))
                report.pages << readPage();
            else
                unknown();
        }
        // The stream reader records malformed XML as an error state rather than throwing, so the
        // end of the loop alone doesn't prove that the document was read whole.
        check();
        return report;
    }

private:
    ReportPage readPage()
    {
        ReportPage page;
        // The struct's own defaults serve as fallbacks here: a page without sizes stays 210 by 297
        // with margins of 10.
        page.name = attr("name", page.name);
        page.paperWidth = number("width", page.paperWidth);
        page.paperHeight = number("height", page.paperHeight);
        // The paper sizes stay as written, unturned; ReportPage::width() and height() swap them. A
        // landscape A4 page is stored as 210 by 297 and has a width() of 297.
        page.landscape = attr("orientation") == QLatin1String("landscape");
        page.leftMargin = number("left", page.leftMargin);
        page.rightMargin = number("right", page.rightMargin);
        page.topMargin = number("top", page.topMargin);
        page.bottomMargin = number("bottom", page.bottomMargin);
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("Band"))
                unknown();
            page.bands << readBand();
        }
        return page;
    }

    ReportBand readBand()
    {
        ReportBand band;
        const QString kind = required(QStringLiteral("kind"));
        const auto *found = std::find_if(std::begin(kBandKindNames), std::end(kBandKindNames),
                                         [&](const char *k) { return kind == QLatin1String(k); });
        if (found == std::end(kBandKindNames))
            fail(QStringLiteral("невідомий вид смуги «%1»").arg(kind));
        // The position in the name table is the enum value: "MasterData" is found at index 3,
        // which is BandKind::MasterData. A kind added or moved in one list has to be added or
        // moved in the other.
        band.kind = BandKind(found - std::begin(kBandKindNames));
        band.name = attr("name");
        band.height = number("height", 0);
        band.dataset = attr("dataset");
        band.currentRecordOnly = attr("range") == QLatin1String("current");
        band.condition = attr("condition");
        // Flags count as set for exactly "1"; "true" or "yes" reads as off.
        band.startNewPage = attr("startNewPage") == QLatin1String("1");
        band.keepTogether = attr("keepTogether") == QLatin1String("1");
        band.onBeforePrint = attr("onBeforePrint");
        while (nextChild())
            band.objects << readObject();
        return band;
    }

    ReportObject readObject()
    {
        ReportObject o;
        // The element's own name tells the kind of object. The entry found is dereferenced below,
        // so unknown() must not return for a name outside the table.
        const auto *kind = std::find_if(std::begin(kObjectKindWords), std::end(kObjectKindWords),
                                        [&](const auto &k) { return m_xml.name() == QLatin1String(k.second); });
        if (kind == std::end(kObjectKindWords))
            unknown();
        o.kind = kind->first;
        o.name = attr("name");
        o.left = number("left", 0);
        o.top = number("top", 0);
        o.width = number("width", 0);
        o.height = number("height", 0);
        o.fontFamily = attr("font", o.fontFamily);
        o.fontSize = number("size", o.fontSize);
        o.bold = attr("bold") == QLatin1String("1");
        o.italic = attr("italic") == QLatin1String("1");
        // A missing or unrecognised word leaves the object left-aligned, and likewise at the top
        // for valign.
        Qt::Alignment h = Qt::AlignLeft;
        for (const auto &[flag, word] : kHorizontalWords)
            if (attr("align") == QLatin1String(word))
                h = flag;
        Qt::Alignment v = Qt::AlignTop;
        for (const auto &[flag, word] : kVerticalWords)
            if (attr("valign") == QLatin1String(word))
                v = flag;
        o.align = h | v;
        // Wrapping is on by default, unlike the other flags, so a missing attribute has to read as
        // "1".
        o.wordWrap = attr("wordWrap", QStringLiteral("1")) == QLatin1String("1");
        o.canGrow = attr("canGrow") == QLatin1String("1");
        // Letters may come in any order, and ones outside the table are ignored.
        for (const auto &[flag, letter] : kBorderLetters)
            if (attr("borders").contains(QLatin1Char(letter)))
                o.borders |= flag;
        o.numberFormat = attr("format");
        o.dateFormat = attr("dateFormat");
        o.onBeforePrint = attr("onBeforePrint");
        // Has to follow all the attribute reads, because it moves the stream to the end tag, where
        // there are no attributes. A child element inside the object is an error, which check()
        // picks up before the body is used.
        const QString body = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        check();
        if (o.kind == ObjectKind::Picture)
            o.picture = QByteArray::fromBase64(body.toLatin1());
        else
            o.text = body;
        return o;
    }
};

// Ten significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3, and 210 as 210.
// The decimal sign is a point whatever the locale, as files must read alike everywhere.
QString numberText(double value) { return QString::number(value, 'g', 10); }

void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    // The result is used without a test for a miss, so each ObjectKind needs its entry in
    // kObjectKindWords.
    const auto *kind = std::find_if(std::begin(kObjectKindWords), std::end(kObjectKindWords),
                                    [&](const auto &k) { return k.first == o.kind; });
    w.writeStartElement(QLatin1String(kind->second));
    const std::pair<const char *, QString> attrs[] = {
        {"name", o.name},
        {"left", numberText(o.left)},
        {"top", numberText(o.top)},
        {"width", numberText(o.width)},
        {"height", numberText(o.height)},
    };
    for (const auto &[name, value] : attrs)
        if (!value.isEmpty())
            w.writeAttribute(QLatin1String(name), value);
    // Font, frame, format and alignment are saved for texts alone; other kinds come back from a
    // file with the defaults for these.
    if (o.kind == ObjectKind::Text) {
        w.writeAttribute(QStringLiteral("font"), o.fontFamily);
        w.writeAttribute(QStringLiteral("size"), numberText(o.fontSize));
        QString borders;
        for (const auto &[flag, letter] : kBorderLetters)
            if (o.borders & flag)
                borders += QLatin1Char(letter);
        // An empty string here means the reader's default and is dropped. wordWrap is therefore
        // turned round: "0" is written when it is off and nothing when it is on.
        const std::pair<const char *, QString> optional[] = {
            {"bold", o.bold ? QStringLiteral("1") : QString()},
            {"italic", o.italic ? QStringLiteral("1") : QString()},
            {"wordWrap", o.wordWrap ? QString() : QStringLiteral("0")},
            {"canGrow", o.canGrow ? QStringLiteral("1") : QString()},
            {"borders", borders},
            {"format", o.numberFormat},
            {"dateFormat", o.dateFormat},
        };
        for (const auto &[name, value] : optional)
            if (!value.isEmpty())
                w.writeAttribute(QLatin1String(name), value);
        // The mask removes the vertical flag first: AlignRight | AlignTop would not equal
        // AlignRight otherwise. Left is the reader's default and is not written.
        for (const auto &[flag, word] : kHorizontalWords)
            if ((o.align & Qt::AlignHorizontal_Mask) == flag && flag != Qt::AlignLeft)
                w.writeAttribute(QStringLiteral("align"), QLatin1String(word));
        if (const QString valign = alignmentWord(o.align, kVerticalWords); !valign.isEmpty())
            w.writeAttribute(QStringLiteral("valign"), valign);
    }
    if (!o.onBeforePrint.isEmpty())
        w.writeAttribute(QStringLiteral("onBeforePrint"), o.onBeforePrint);
    // Content closes the start tag, so an attribute added to this function must be written above
    // this point.
    if (o.kind == ObjectKind::Picture)
        w.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
    else
        w.writeCharacters(o.text);
    w.writeEndElement();
}

} // namespace

ReportTemplate parseTemplate(const QByteArray &xml) { return Reader(xml).read(); }

QByteArray serializeTemplate(const ReportTemplate &report)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Line breaks and indents go between elements, not into those holding text, so object texts
    // keep their exact characters.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(kRoot));
    w.writeAttribute(QStringLiteral("version"), QString::number(ReportTemplate::kFormatVersion));
    if (!report.engineVersion.isEmpty())
        w.writeAttribute(QStringLiteral("engine"), report.engineVersion);
    for (const QString &name : report.datasets) {
        // An empty element takes attributes after it is begun and closes itself; a
        // writeEndElement() here would close the root instead.
        w.writeEmptyElement(QStringLiteral("Dataset"));
        w.writeAttribute(QStringLiteral("name"), name);
    }
    for (const ReportVariable &v : report.variables) {
        w.writeEmptyElement(QStringLiteral("Variable"));
        w.writeAttribute(QStringLiteral("name"), v.name);
        w.writeAttribute(QStringLiteral("value"), v.value);
    }
    w.writeStartElement(QStringLiteral("Script"));
    // CDATA keeps the script's < and & legible in the file. The writer splits a "]]>" over two
    // sections, and readElementText() joins them again.
    w.writeCDATA(report.script);
    w.writeEndElement();
    for (const ReportPage &page : report.pages) {
        w.writeStartElement(QStringLiteral("Page"));
        w.writeAttribute(QStringLiteral("name"), page.name);
        const std::pair<const char *, double> sizes[] = {
            {"width", page.paperWidth},  {"height", page.paperHeight}, {"left", page.leftMargin},
            {"right", page.rightMargin}, {"top", page.topMargin},      {"bottom", page.bottomMargin},
        };
        for (const auto &[name, value] : sizes)
            w.writeAttribute(QLatin1String(name), numberText(value));
        w.writeAttribute(QStringLiteral("orientation"),
                         page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        for (const ReportBand &band : page.bands) {
            w.writeStartElement(QStringLiteral("Band"));
            // The reverse of the lookup in readBand(): the enum value indexes the name table.
            w.writeAttribute(QStringLiteral("kind"), QLatin1String(kBandKindNames[int(band.kind)]));
            // A height of 0 is still written, since its text is "0" and not empty; the other
            // entries disappear when unset.
            const std::pair<const char *, QString> attrs[] = {
                {"name", band.name},
                {"height", numberText(band.height)},
                {"dataset", band.dataset},
                {"range", band.currentRecordOnly ? QStringLiteral("current") : QString()},
                {"condition", band.condition},
                {"startNewPage", band.startNewPage ? QStringLiteral("1") : QString()},
                {"keepTogether", band.keepTogether ? QStringLiteral("1") : QString()},
                {"onBeforePrint", band.onBeforePrint},
            };
            for (const auto &[name, value] : attrs)
                if (!value.isEmpty())
                    w.writeAttribute(QLatin1String(name), value);
            for (const ReportObject &o : band.objects)
                writeObject(w, o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

ReportTemplate readTemplateFile(const QString &path)
{
    return readXmlFile<TemplateError>(path, &parseTemplate, QStringLiteral("Шаблон «%1» не відкривається: %2"),
                                      QStringLiteral("Шаблон «%1» не прочитано."));
}

void writeTemplateFile(const ReportTemplate &report, const QString &path)
{
    // The whole document is built in memory before the file is touched. An empty result means
    // success, otherwise it is the reason shown. The message promises that the earlier content is
    // intact, so writeWholeFile() must keep the old file when it fails.
    if (const QString why = writeWholeFile(path, serializeTemplate(report)); !why.isEmpty())
        throw TemplateError(
            QStringLiteral("Шаблон «%1» не записано: %2. Попередній вміст файлу не змінено.").arg(path, why));
}

} // namespace platform::report
