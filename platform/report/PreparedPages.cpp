/*
 * Keeps each page either in memory or as a place in a temporary file, packed to bytes and unpacked
 * again on every access. New and changed pages both pass through store, which picks the place;
 * operator[] hides which one it was. Text replacements are made at once in the pages in memory and
 * logged for those in the file. Each stored page remembers how long the log was when it was
 * written, so reading it back applies only the entries added since.
 */
#include "platform/report/PreparedPages.h"

#include "platform/Errors.h"

#include <QDir>
#include <QTemporaryFile>

#include <cstring>
#include <optional>

namespace platform::report {

namespace {

// A page in the file: plain bytes in this process's own layout, read back by the same program
// only. A font family or picture that is the item before's is not written again, and comes
// back shared with it.
class PageWriter
{
public:
    // Copies the object's raw bytes, so T must be trivially copyable. QString and QByteArray only
    // point at their data and therefore have overloads of their own.
    template <class T>
    void put(const T &value)
    {
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    void put(const QString &text)
    {
        // The length counts QChars, not bytes: "AB" is written as 2 and then four bytes. -1 stands
        // for a null text, kept apart from an empty one.
        put(qint32(text.isNull() ? -1 : text.size()));
        m_bytes.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
    }
    void put(const QByteArray &bytes)
    {
        put(qint32(bytes.isNull() ? -1 : bytes.size()));
        m_bytes.append(bytes);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Takes values in the order PageWriter put them. Once a read runs past the end, m_ok stays false
// and the later ones take nothing, so a caller can read everything and ask ok() once. The bytes
// are held by reference and must outlive the reader.
class PageReader
{
public:
    explicit PageReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {}
    template <class T>
    void get(T &value)
    {
        // take has already moved m_at past the value, so the value begins its own size before
        // m_at.
        if (take(sizeof value))
            std::memcpy(&value, m_bytes.constData() + m_at - qsizetype(sizeof value), sizeof value);
    }
    void get(QString &text)
    {
        qint32 size = 0;
        get(size);
        if (size < 0)
            text = QString();
        else if (const qsizetype length = qsizetype(size) * qsizetype(sizeof(QChar)); take(length)) {
            text.resize(size); // the bytes need not lie where a QChar may
            std::memcpy(text.data(), m_bytes.constData() + m_at - length, std::size_t(length));
        }
    }
    void get(QByteArray &bytes)
    {
        qint32 size = 0;
        get(size);
        if (size < 0)
            bytes = QByteArray();
        else if (take(size))
            bytes = m_bytes.mid(m_at - size, size);
    }
    // Bytes left over count as a failure too: they mean that the fields were not read as they were
    // written.
    bool ok() const { return m_ok && m_at == m_bytes.size(); }

private:
    bool take(qsizetype size)
    {
        // Compared with what is left, so that a huge size cannot overflow a sum. At 10 of 16
        // bytes, a size of 8 exceeds the remaining 6 and m_at stays at 10.
        m_ok = m_ok && size >= 0 && size <= m_bytes.size() - m_at;
        if (m_ok)
            m_at += size;
        return m_ok;
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// Bits of the one byte that leads each item: 5 is bold with word wrap. The last three tell the
// reader which fields follow and which do not.
enum ItemFlag : quint8 {
    Bold = 1,
    Italic = 2,
    WordWrap = 4,
    HasPattern = 8,
    FamilyAsBefore = 16,
    PictureAsBefore = 32
};

// ORDER: the fields of PreparedItem, as written and read back.
QByteArray pageBytes(const PreparedPage &page)
{
    PageWriter out;
    out.put(page.width);
    out.put(page.height);
    out.put(page.leftMargin);
    out.put(page.topMargin);
    out.put(page.rightMargin);
    out.put(page.bottomMargin);
    out.put(quint64(page.items.size()));
    const PreparedItem *before = nullptr;
    for (const PreparedItem &item : page.items) {
        // Null is compared separately because == takes a null and an empty text for equal, and the
        // item would come back with the other one.
        const bool sameFamily =
            before && before->fontFamily == item.fontFamily && before->fontFamily.isNull() == item.fontFamily.isNull();
        const bool samePicture =
            before && before->picture == item.picture && before->picture.isNull() == item.picture.isNull();
        const quint8 flags = (item.bold ? Bold : 0) | (item.italic ? Italic : 0) | (item.wordWrap ? WordWrap : 0)
            | (item.numberPattern ? HasPattern : 0) | (sameFamily ? FamilyAsBefore : 0)
            | (samePicture ? PictureAsBefore : 0);
        out.put(flags);
        out.put(qint32(item.kind));
        out.put(item.rect);
        out.put(item.fontSize);
        out.put(qint32(item.align));
        out.put(qint32(item.borders));
        out.put(quint8(item.margin));
        out.put(item.text);
        out.put(item.marginText);
        if (!sameFamily)
            out.put(item.fontFamily);
        if (!samePicture)
            out.put(item.picture);
        if (item.numberPattern)
            out.put(*item.numberPattern);
        before = &item;
    }
    return out.bytes();
}

std::optional<PreparedPage> pageOf(const QByteArray &bytes)
{
    PageReader in(bytes);
    PreparedPage page;
    quint64 count = 0;
    in.get(page.width);
    in.get(page.height);
    in.get(page.leftMargin);
    in.get(page.topMargin);
    in.get(page.rightMargin);
    in.get(page.bottomMargin);
    in.get(count);
    // An item takes more than one byte, so a greater count can only be damage. It is refused
    // before resize would try to allocate that many items.
    if (count > quint64(bytes.size()))
        return std::nullopt;
    // Sized in full beforehand, so that the items do not move and `before` stays valid throughout
    // the loop.
    page.items.resize(std::size_t(count));
    const PreparedItem *before = nullptr;
    for (PreparedItem &item : page.items) {
        quint8 flags = 0;
        qint32 kind = 0, align = 0, borders = 0;
        quint8 margin = 0;
        in.get(flags);
        in.get(kind);
        in.get(item.rect);
        in.get(item.fontSize);
        in.get(align);
        in.get(borders);
        in.get(margin);
        in.get(item.text);
        in.get(item.marginText);
        if (flags & FamilyAsBefore && before)
            item.fontFamily = before->fontFamily;
        else
            in.get(item.fontFamily);
        if (flags & PictureAsBefore && before)
            item.picture = before->picture;
        else
            in.get(item.picture);
        // The flag tells a number with an empty pattern from a text that is no number.
        if (flags & HasPattern)
            in.get(item.numberPattern.emplace());
        item.kind = ObjectKind(kind);
        item.align = Qt::Alignment(align);
        item.borders = borders;
        item.margin = PageMargin(margin);
        item.bold = flags & Bold;
        item.italic = flags & Italic;
        item.wordWrap = flags & WordWrap;
        before = &item;
    }
    return in.ok() ? std::optional(std::move(page)) : std::nullopt;
}

void replaceIn(PreparedPage &page, const QString &mark, const QString &text)
{
    for (PreparedItem &item : page.items) {
        item.text.replace(mark, text);
        item.marginText.replace(mark, text);
    }
}

} // namespace

// The temporary file of the pages past those kept in memory; it goes when the last copy does.
class PreparedPages::File
{
public:
    File()
        : m_file(QDir::temp().filePath(QStringLiteral("varnela-pages-XXXXXX")))
    {
        // A failure to open is only remembered: write then returns nothing and the pages stay in
        // memory.
        m_open = m_file.open();
    }

    // Where the page now is in the file; nothing when the file takes no more.
    std::optional<Stored> write(const PreparedPage &page, std::size_t replaced)
    {
        const QByteArray bytes = pageBytes(page);
        // A read may have left the position anywhere. Writing at the end leaves the bytes of
        // earlier pages where their Stored entries say they are.
        if (!m_open || !m_file.seek(m_file.size()))
            return std::nullopt;
        const qint64 offset = m_file.pos();
        // Flushed now, so that a full disk shows while the caller still holds the page. Bytes of a
        // write cut short stay behind, but no Stored points at them.
        if (m_file.write(bytes) != bytes.size() || !m_file.flush())
            return std::nullopt;
        return Stored{offset, bytes.size(), replaced};
    }

    PreparedPage read(const Stored &stored)
    {
        std::optional<PreparedPage> page;
        if (m_file.seek(stored.offset))
            page = pageOf(m_file.read(stored.size));
        if (!page)
            throw Error(QStringLiteral("Сторінку звіту не прочитано з тимчасового файлу «%1»: %2")
                            .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
        return std::move(*page);
    }

private:
    QTemporaryFile m_file;
    bool m_open = false;
};

// With 0, every page goes to the file from the first one on.
PreparedPages::PreparedPages(std::size_t keptInMemory)
    : m_keptInMemory(keptInMemory)
{}

const PreparedPage PreparedPages::operator[](std::size_t index) const
{
    const auto &slot = m_pages.at(index);
    if (const auto *page = std::get_if<PreparedPage>(&slot))
        return *page;
    const Stored &stored = std::get<Stored>(slot);
    PreparedPage page = m_file->read(stored);
    // Only the replacements made after the page was written, in their order. A page written when
    // the log held two entries, with three there now, gets just the third.
    for (std::size_t i = stored.replaced; i < m_replacements.size(); ++i)
        replaceIn(page, m_replacements[i].first, m_replacements[i].second);
    return page;
}

void PreparedPages::push_back(PreparedPage page)
{
    // The slot is added first, since store fills an existing one by its index.
    m_pages.emplace_back();
    store(m_pages.size() - 1, std::move(page));
}

// A page past those kept goes to the file; should the file take no more, it stays in memory,
// where it is not lost.
void PreparedPages::store(std::size_t index, PreparedPage page)
{
    if (index >= m_keptInMemory) {
        // Created with the first page past the limit; a shorter report needs no file.
        if (!m_file)
            m_file = std::make_shared<File>();
        // The length of the log goes along because the page must not get the earlier entries: a
        // new page came after them, and one changed by setItem already has them.
        if (const std::optional<Stored> stored = m_file->write(page, m_replacements.size())) {
            m_pages[index] = *stored;
            return;
        }
    }
    m_pages[index] = std::move(page);
}

void PreparedPages::setItem(std::size_t page, std::size_t index, const PreparedItem &item)
{
    // A page in memory is changed in place. One in the file is read, changed and written anew at
    // the end; its old bytes remain, so a copy of this object that shares the file still sees the
    // page as it was.
    if (auto *kept = std::get_if<PreparedPage>(&m_pages.at(page))) {
        kept->items.at(index) = item;
        return;
    }
    PreparedPage changed = (*this)[page];
    changed.items.at(index) = item;
    store(page, std::move(changed));
}

void PreparedPages::replaceInTexts(const QString &mark, const QString &text)
{
    for (auto &slot : m_pages)
        if (auto *kept = std::get_if<PreparedPage>(&slot))
            replaceIn(*kept, mark, text);
    // Logged last and for good: a page in the file gets the replacement at each read, and its
    // bytes there are not touched.
    m_replacements.emplace_back(mark, text);
}

// Compares the pages as they read back, so it makes no difference which of them wait in the file.
// Pages there are read for it, which can throw Error.
bool operator==(const PreparedPages &a, const PreparedPages &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace platform::report
