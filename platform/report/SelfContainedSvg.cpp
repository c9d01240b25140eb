#include "platform/report/SelfContainedSvg.h"

#include "platform/report/PictureImage.h"

#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform::report {

namespace {

// An SVG picture inside an SVG picture inside … : a few levels are a drawing, more are a trap.
constexpr int kDeepestPicture = 4;

QStringView localName(QStringView qualified) { return qualified.mid(qualified.lastIndexOf(QLatin1Char(':')) + 1); }

// Elements that are nothing without what they link to: they go with a link refused.
bool isLinkedElement(QStringView element)
{
    return element == QLatin1String("image") || element == QLatin1String("use") || element == QLatin1String("feImage");
}

// True when every url(…) in a value or style sheet points into the document itself.
bool urlsStayInside(QStringView text)
{
    static const QRegularExpression url(QStringLiteral(R"(url\s*\(\s*['"]?\s*([^'")\s]*))"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch &m : url.globalMatch(text))
        if (!m.capturedView(1).startsWith(QLatin1Char('#')))
            return false;
    return true;
}

std::optional<QByteArray> selfContained(const QByteArray &svg, int depth);

// A data: picture as the renderer decodes it: the text after its last "base64,". An SVG one
// comes back self-contained; none for one the picture must go without.
std::optional<QString> insidePicture(const QString &link, int depth)
{
    const qsizetype base64 = link.lastIndexOf(QLatin1String("base64,"));
    if (base64 < 0)
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromBase64(link.mid(base64 + 7).toLatin1());
    const QByteArray format = pictureFormat(bytes);
    if (format.isEmpty())
        return std::nullopt;
    if (format != "svg")
        return link;
    const std::optional<QByteArray> svg = depth < kDeepestPicture ? selfContained(bytes, depth + 1) : std::nullopt;
    if (!svg)
        return std::nullopt;
    return QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg->toBase64());
}

// The attribute as it may stay, or none. The renderer reads a picture from a link starting with
// "data" and takes any other as a file's name.
std::optional<QString> keptValue(QStringView element, const QXmlStreamAttribute &a, int depth)
{
    const QString value = a.value().toString();
    if (localName(a.qualifiedName()) == QLatin1String("href")) {
        const QString link = value.trimmed();
        if (link.startsWith(QLatin1Char('#')))
            return value;
        if (element == QLatin1String("image") && link.startsWith(QLatin1String("data:")))
            return insidePicture(link, depth);
        return std::nullopt;
    }
    if (!urlsStayInside(value))
        return std::nullopt;
    return value;
}

std::optional<QByteArray> selfContained(const QByteArray &svg, int depth)
{
    QXmlStreamReader in(svg);
    // Names exactly as written, prefixes and their declarations with them: the renderer asks
    // for "xlink:href" by its written name.
    in.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter w(&out);
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartDocument: w.writeStartDocument(); break;
        case QXmlStreamReader::EndDocument: w.writeEndDocument(); break;
        case QXmlStreamReader::StartElement: {
            const QStringView element = localName(in.qualifiedName());
            const QString name = in.qualifiedName().toString();
            const QXmlStreamAttributes attributes = in.attributes();
            const bool style = element == QLatin1String("style");
            QString css;
            if (style) {
                css = in.readElementText(QXmlStreamReader::IncludeChildElements);
                if (css.contains(QLatin1String("@import"), Qt::CaseInsensitive) || !urlsStayInside(css))
                    break; // the whole sheet: its rules may have been written for what it imports
            }
            QList<std::pair<QString, QString>> kept;
            bool linkRefused = false;
            for (const QXmlStreamAttribute &a : attributes) {
                if (const std::optional<QString> v = keptValue(element, a, depth))
                    kept.append({a.qualifiedName().toString(), *v});
                else
                    linkRefused = linkRefused || localName(a.qualifiedName()) == QLatin1String("href");
            }
            if (linkRefused && isLinkedElement(element)) {
                in.skipCurrentElement();
                break;
            }
            w.writeStartElement(name);
            for (const auto &[attribute, value] : kept)
                w.writeAttribute(attribute, value);
            if (style) {
                w.writeCharacters(css);
                w.writeEndElement();
            }
            break;
        }
        case QXmlStreamReader::EndElement: w.writeEndElement(); break;
        case QXmlStreamReader::Characters:
            if (in.isCDATA())
                w.writeCDATA(in.text().toString());
            else
                w.writeCharacters(in.text().toString());
            break;
        default: break; // the document type, processing instructions, comments, unknown entities
        }
    }
    if (in.hasError())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> selfContainedSvg(const QByteArray &svg) { return selfContained(svg, 0); }

} // namespace platform::report
