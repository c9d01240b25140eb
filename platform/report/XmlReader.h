#pragma once

// What the engine's XML files share when read: attributes with fallbacks, numbers that must be
// numbers, and one kind of error per file kind that names the line and what was wrong.

#include <QFile>
#include <QXmlStreamReader>

namespace platform::report {

template <class FileError>
class XmlReader
{
protected:
    explicit XmlReader(const QByteArray &xml)
        : m_xml(xml)
        , m_validUtf8(xml.isValidUtf8())
    {}

    bool nextChild()
    {
        const bool more = m_xml.readNextStartElement();
        check();
        // The stream reader turns some broken UTF-8 into unpaired surrogates, which no XML
        // writer can write back: a file in our UTF-8 must be UTF-8 throughout.
        const QStringView encoding = m_xml.documentEncoding();
        if (!m_validUtf8 && (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0))
            fail(QStringLiteral("файл містить байти, що не є текстом UTF-8"));
        return more;
    }
    void skip() { m_xml.skipCurrentElement(); }
    QXmlStreamAttributes attrs() const { return m_xml.attributes(); }
    QString attr(const char *name, const QString &fallback = {}) const
    {
        const QString key = QLatin1String(name);
        return attrs().hasAttribute(key) ? attrs().value(key).toString() : fallback;
    }
    QString required(const QString &name)
    {
        if (!attrs().hasAttribute(name))
            fail(QStringLiteral("елемент «%1» без атрибута «%2»").arg(m_xml.name(), name));
        return attrs().value(name).toString();
    }
    double number(const char *name, double fallback)
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !qIsFinite(value))
            fail(QStringLiteral("атрибут «%1» не є числом: «%2»").arg(QLatin1String(name), text));
        return value;
    }
    [[noreturn]] void unknown() { fail(QStringLiteral("невідомий елемент «%1»").arg(m_xml.name())); }
    void check()
    {
        if (m_xml.hasError())
            fail(m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError ? QStringLiteral("файл обірвано")
                                                                                : m_xml.errorString());
    }
    [[noreturn]] void fail(const QString &message)
    {
        throw FileError(QStringLiteral("Рядок %1: %2").arg(m_xml.lineNumber()).arg(message));
    }

    QXmlStreamReader m_xml;
    bool m_validUtf8;
};

// Reads and parses a whole file; both failures name the file in FileError. The texts hold
// %1 for the path, and the first %2 for the reason the file did not open.
template <class FileError, class Parsed>
Parsed readXmlFile(const QString &path, Parsed (*parse)(const QByteArray &), const QString &notOpened,
                   const QString &notRead)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(notOpened.arg(path, file.errorString()));
    try {
        return parse(file.readAll());
    } catch (const FileError &e) {
        throw FileError(notRead.arg(path) + QLatin1Char(' ') + e.message());
    }
}

} // namespace platform::report
