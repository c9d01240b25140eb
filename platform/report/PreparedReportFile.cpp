/*
 * Writes a prepared report as XML and reads it back. The root carries the version and the name,
 * each page is a Page element, and each item is an element named after its kind, with its look in
 * attributes and its text or picture as content. Writer and reader share the same word tables, so
 * a word changed there changes for both, and files already saved with the old one no longer match.
 * Attributes left out stand for defaults, which the two sides must agree on.
 */
#include "platform/report/PreparedReportFile.h"

#include "platform/report/XmlReader.h"
#include "platform/report/XmlWords.h"
#include "platform/system/WholeFileWrite.h"

#include <QLocale>
#include <QXmlStreamWriter>

namespace platform::report {

namespace {

const char *const kRoot = "VarnelaPreparedReport";
// Written into each file. The reader takes versions from 1 up to this one and refuses higher ones.
constexpr int kFormatVersion = 1;

// Page headers' and footers' texts; the first, a text of the page's body, is not written.
const std::pair<PageMargin, const char *> kMargins[] = {
    {PageMargin::None, ""},
    {PageMargin::Header, "header"},
    {PageMargin::Footer, "footer"},
};

// A page's margins; ten millimetres when a file does not give them.
const std::pair<const char *, double PreparedPage::*> kPageMargins[] = {
    {"leftMargin", &PreparedPage::leftMargin},
    {"topMargin", &PreparedPage::topMargin},
    {"rightMargin", &PreparedPage::rightMargin},
    {"bottomMargin", &PreparedPage::bottomMargin},
};

// The shortest text that reads back as the same double: a saved report opens unchanged.
QString numberText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

void writeItem(QXmlStreamWriter &w, const PreparedItem &item)
{
    // The result is used without a check against the end, so every ObjectKind needs its word in
    // the table.
    const auto *kind = std::find_if(std::begin(kObjectKindWords), std::end(kObjectKindWords),
                                    [&](const auto &k) { return k.first == item.kind; });
    w.writeStartElement(QLatin1String(kind->second));
    const std::pair<const char *, double> rect[] = {
        {"x", item.rect.x()},
        {"y", item.rect.y()},
        {"width", item.rect.width()},
        {"height", item.rect.height()},
    };
    for (const auto &[name, value] : rect)
        w.writeAttribute(QLatin1String(name), numberText(value));
    if (item.margin != PageMargin::None) {
        const auto *margin = std::find_if(std::begin(kMargins), std::end(kMargins),
                                          [&](const auto &m) { return m.first == item.margin; });
        w.writeAttribute(QStringLiteral("margin"), QLatin1String(margin->second));
    }
    if (item.kind == ObjectKind::Text) {
        QString borders;
        for (const auto &[flag, letter] : kBorderLetters)
            if (item.borders & flag)
                borders += QLatin1Char(letter);
        // An empty value means that the attribute is left out, so the reader must take its absence
        // the same way: bold only when it is "1", word wrap unless it is "0".
        const std::pair<const char *, QString> attrs[] = {
            {"font", item.fontFamily},
            {"size", numberText(item.fontSize)},
            {"bold", item.bold ? QStringLiteral("1") : QString()},
            {"italic", item.italic ? QStringLiteral("1") : QString()},
            {"align", alignmentWord(item.align, kHorizontalWords)},
            {"valign", alignmentWord(item.align, kVerticalWords)},
            {"wordWrap", item.wordWrap ? QString() : QStringLiteral("0")},
            {"borders", borders},
        };
        for (const auto &[name, value] : attrs)
            if (!value.isEmpty())
                w.writeAttribute(QLatin1String(name), value);
        // Written even when the pattern is empty, because the attribute's presence alone says that
        // the text is a number.
        if (item.numberPattern)
            w.writeAttribute(QStringLiteral("number"), *item.numberPattern);
        if (item.margin != PageMargin::None)
            w.writeAttribute(QStringLiteral("marginText"), item.marginText);
        w.writeCharacters(item.text);
    } else if (item.kind == ObjectKind::Picture)
        w.writeCharacters(QString::fromLatin1(item.picture.toBase64()));
    w.writeEndElement();
}

// Reads one document in a single forward pass, so read() can be called once per object. The stream
// stands on an element's start when readPage or readItem is called for it.
class Reader : XmlReader<PreparedReportError>
{
public:
    explicit Reader(const QByteArray &xml)
        : XmlReader(xml)
        , m_empty(xml.trimmed().isEmpty())
    {}

    PreparedReport read()
    {
        PreparedReport report;
        // Caught before parsing, so that a blank file gets a message of its own.
        if (m_empty)
            fail(QStringLiteral("файл порожній"));
        // check comes before the message about the root, so that an error in the XML itself is
        // reported first.
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String(kRoot)) {
            check();
            fail(QStringLiteral("це не підготовлений звіт Варнели"));
        }
        const QString version = attr("version");
        // toInt gives 0 for a missing or unreadable number, so "abc" is refused by the first test
        // and "2" by the second.
        if (version.toInt() < 1 || version.toInt() > kFormatVersion)
            fail(QStringLiteral("невідома версія формату підготовленого звіту «%1»").arg(version));
        report.name = attr("name");
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("Page"))
                unknown();
            report.pages.push_back(readPage());
        }
        check();
        return report;
    }

private:
    PreparedPage readPage()
    {
        PreparedPage page;
        // The page's own initial values serve as the fallback: a page without a size is 210 by 297
        // millimetres.
        page.width = number("width", page.width);
        page.height = number("height", page.height);
        for (const auto &[name, member] : kPageMargins)
            page.*member = number(name, page.*member);
        while (nextChild())
            page.items.push_back(readItem());
        return page;
    }

    PreparedItem readItem()
    {
        const auto *kind = std::find_if(std::begin(kObjectKindWords), std::end(kObjectKindWords),
                                        [&](const auto &k) { return m_xml.name() == QLatin1String(k.second); });
        // unknown is relied on not to return here, as kind is dereferenced below.
        if (kind == std::end(kObjectKindWords))
            unknown();
        PreparedItem item;
        item.kind = kind->first;
        item.rect = QRectF(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
        const QString margin = attr("margin");
        // The empty word of the first entry matches an item of the page's body, for which the
        // writer gives no margin. Any other word outside the table is an error.
        const auto *known = std::find_if(std::begin(kMargins), std::end(kMargins),
                                         [&](const auto &m) { return margin == QLatin1String(m.second); });
        if (known == std::end(kMargins))
            fail(QStringLiteral("невідоме місце на сторінці «%1»").arg(margin));
        item.margin = known->first;
        if (item.kind == ObjectKind::Text) {
            item.fontFamily = attr("font");
            item.fontSize = number("size", item.fontSize);
            item.bold = attr("bold") == QLatin1String("1");
            item.italic = attr("italic") == QLatin1String("1");
            // One flag for each direction, joined into the single value that the item holds.
            item.align = alignment("align", kHorizontalWords) | alignment("valign", kVerticalWords);
            item.wordWrap = attr("wordWrap") != QLatin1String("0");
            // The letters may stand in any order, and those not in the table are passed over.
            for (const auto &[flag, letter] : kBorderLetters)
                if (attr("borders").contains(QLatin1Char(letter)))
                    item.borders |= flag;
            // Asks for presence and not for a value, since an empty pattern is a valid one.
            if (attrs().hasAttribute(QLatin1String("number")))
                item.numberPattern = attr("number");
            item.marginText = attr("marginText");
        }
        // This moves the stream to the element's end, so all attributes have to be read before it.
        // A child element inside an item is an error.
        const QString body = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        check();
        // Base64 is plain ASCII, so going through Latin-1 loses nothing.
        if (item.kind == ObjectKind::Picture)
            item.picture = QByteArray::fromBase64(body.toLatin1());
        else if (item.kind == ObjectKind::Text)
            item.text = body;
        return item;
    }

    // Looks the attribute up in one direction's table. The first entry is the default for a
    // missing attribute, so reordering a table changes how files without it are read; a word not
    // in the table is an error.
    template <std::size_t N>
    Qt::Alignment alignment(const char *name, const std::pair<Qt::Alignment, const char *> (&words)[N])
    {
        const QString word = attr(name, QLatin1String(words[0].second));
        for (const auto &[flag, w] : words)
            if (word == QLatin1String(w))
                return flag;
        fail(QStringLiteral("невідоме вирівнювання «%1»").arg(word));
    }

    bool m_empty;
};

} // namespace

PreparedReport parsePreparedReport(const QByteArray &xml) { return Reader(xml).read(); }

// Builds the whole document in memory. Pages waiting in the temporary file are read one at a time
// on the way, and an Error from there comes before any output file is begun.
QByteArray serializePreparedReport(const PreparedReport &report)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The indentation goes only between elements. Items hold nothing but characters, so their
    // texts gain no blanks.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(kRoot));
    w.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
    if (!report.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), report.name);
    for (const PreparedPage &page : report.pages) {
        w.writeStartElement(QStringLiteral("Page"));
        w.writeAttribute(QStringLiteral("width"), numberText(page.width));
        w.writeAttribute(QStringLiteral("height"), numberText(page.height));
        // Written even when they equal the defaults, so that the file does not depend on those.
        for (const auto &[name, member] : kPageMargins)
            w.writeAttribute(QLatin1String(name), numberText(page.*member));
        for (const PreparedItem &item : page.items)
            writeItem(w, item);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

PreparedReport readPreparedReportFile(const QString &path)
{
    return readXmlFile<PreparedReportError>(path, &parsePreparedReport,
                                            QStringLiteral("Файл «%1» не відкривається: %2"),
                                            QStringLiteral("Файл «%1» не прочитано як підготовлений звіт."));
}

void writePreparedReportFile(const PreparedReport &report, const QString &path)
{
    // An empty answer means that the file was written; anything else is the reason, passed on in
    // the exception.
    if (const QString why = writeWholeFile(path, serializePreparedReport(report)); !why.isEmpty())
        throw PreparedReportError(QStringLiteral("Звіт «%1» не збережено: %2").arg(path, why));
}

} // namespace platform::report
