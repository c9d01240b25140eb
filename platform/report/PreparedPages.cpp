#include "platform/report/PreparedPages.h"

#include "platform/Errors.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

namespace platform::report {

namespace {

// ORDER: the fields of PreparedItem, as written and read back.
QDataStream &operator<<(QDataStream &out, const PreparedItem &item)
{
    out << int(item.kind) << item.rect << item.text << item.fontFamily << item.fontSize << item.bold << item.italic
        << int(item.align) << item.wordWrap << item.borders << item.picture << item.numberPattern.has_value();
    if (item.numberPattern)
        out << *item.numberPattern;
    return out;
}

QDataStream &operator>>(QDataStream &in, PreparedItem &item)
{
    int kind = 0, align = 0;
    bool hasPattern = false;
    in >> kind >> item.rect >> item.text >> item.fontFamily >> item.fontSize >> item.bold >> item.italic >> align
        >> item.wordWrap >> item.borders >> item.picture >> hasPattern;
    item.kind = ObjectKind(kind);
    item.align = Qt::Alignment(align);
    if (hasPattern)
        in >> item.numberPattern.emplace();
    return in;
}

void replaceIn(PreparedPage &page, const QString &mark, const QString &text)
{
    for (PreparedItem &item : page.items)
        item.text.replace(mark, text);
}

} // namespace

// The temporary file of the pages past those kept in memory; it goes when the last copy does.
class PreparedPages::File
{
public:
    File()
        : m_file(QDir::temp().filePath(QStringLiteral("varnela-pages-XXXXXX")))
    {
        m_open = m_file.open();
    }

    // Where the page now starts in the file; nothing when the file takes no more.
    std::optional<qint64> write(const PreparedPage &page)
    {
        if (!m_open || !m_file.seek(m_file.size()))
            return std::nullopt;
        const qint64 offset = m_file.pos();
        QDataStream out(&m_file);
        out << page.width << page.height << quint64(page.items.size());
        for (const PreparedItem &item : page.items)
            out << item;
        if (out.status() != QDataStream::Ok || !m_file.flush())
            return std::nullopt;
        return offset;
    }

    PreparedPage read(qint64 offset)
    {
        PreparedPage page;
        quint64 count = 0;
        QDataStream in(&m_file);
        const bool found = m_file.seek(offset);
        if (found) {
            in >> page.width >> page.height >> count;
            page.items.resize(std::size_t(count));
            for (PreparedItem &item : page.items)
                in >> item;
        }
        if (!found || in.status() != QDataStream::Ok)
            throw Error(QStringLiteral("Сторінку звіту не прочитано з тимчасового файлу «%1»: %2")
                            .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
        return page;
    }

private:
    QTemporaryFile m_file;
    bool m_open = false;
};

PreparedPages::PreparedPages(std::size_t keptInMemory)
    : m_keptInMemory(keptInMemory)
{}

const PreparedPage PreparedPages::operator[](std::size_t index) const
{
    const auto &slot = m_pages.at(index);
    if (const auto *page = std::get_if<PreparedPage>(&slot))
        return *page;
    const Stored &stored = std::get<Stored>(slot);
    PreparedPage page = m_file->read(stored.offset);
    for (std::size_t i = stored.replaced; i < m_replacements.size(); ++i)
        replaceIn(page, m_replacements[i].first, m_replacements[i].second);
    return page;
}

void PreparedPages::push_back(PreparedPage page)
{
    m_pages.emplace_back();
    store(m_pages.size() - 1, std::move(page));
}

// A page past those kept goes to the file; should the file take no more, it stays in memory,
// where it is not lost.
void PreparedPages::store(std::size_t index, PreparedPage page)
{
    if (index >= m_keptInMemory) {
        if (!m_file)
            m_file = std::make_shared<File>();
        if (const std::optional<qint64> offset = m_file->write(page)) {
            m_pages[index] = Stored{*offset, m_replacements.size()};
            return;
        }
    }
    m_pages[index] = std::move(page);
}

void PreparedPages::setText(std::size_t page, std::size_t item, const QString &text)
{
    if (auto *kept = std::get_if<PreparedPage>(&m_pages.at(page))) {
        kept->items.at(item).text = text;
        return;
    }
    PreparedPage changed = (*this)[page];
    changed.items.at(item).text = text;
    store(page, std::move(changed));
}

void PreparedPages::replaceInTexts(const QString &mark, const QString &text)
{
    for (auto &slot : m_pages)
        if (auto *kept = std::get_if<PreparedPage>(&slot))
            replaceIn(*kept, mark, text);
    m_replacements.emplace_back(mark, text);
}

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
