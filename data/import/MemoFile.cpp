#include "data/import/MemoFile.h"

#include "platform/Errors.h"

#include <QFileInfo>

namespace {

constexpr int kPointerSize = 10;
// A text of its own blocks: type byte, block count (2), length (4), change counter (2).
constexpr int kWholeBlockHeader = 9;
constexpr unsigned char kWholeBlocks = 2;
// A block shared by small texts: a 12-byte header, then one 5-byte entry per text (the text's
// offset in 16-byte units, its length in 16-byte units, a change counter and the remainder).
constexpr unsigned char kSharedBlock = 3;
constexpr int kSharedHeader = 12;
constexpr int kEntrySize = 5;
constexpr int kSharedUnit = 16;

quint32 littleEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

} // namespace

MemoFile::MemoFile(const QString &path)
    : m_path(path)
    , m_file(path)
{}

QByteArray MemoFile::text(const char *field, int size)
{
    const int leader = size - kPointerSize;
    if (leader < 0)
        damaged(QStringLiteral("поле-примітка коротше за 10 байтів"));
    const char *pointer = field + leader;
    const quint32 place = littleEndian32(pointer);
    const quint32 length = littleEndian32(pointer + 4);
    if (length == 0)
        return {};
    // A text short enough to sit whole in the record has no place in the file.
    if (place == 0) {
        if (length > quint32(leader))
            damaged(QStringLiteral("текст довший, ніж поміщається в записі, але не має місця у файлі"));
        return QByteArray(field, int(length));
    }
    const qint64 block = place & 0xffffff00u;
    const int index = int(place & 0xffu);
    if (index == 0xff) {
        const QByteArray header = readAt(block, kWholeBlockHeader);
        if (static_cast<unsigned char>(header[0]) != kWholeBlocks)
            damaged(QStringLiteral("блок за зміщенням %1 не містить тексту").arg(block));
        return readAt(block + kWholeBlockHeader, length);
    }
    const QByteArray entry = readAt(block + kSharedHeader + qint64(index) * kEntrySize, kEntrySize);
    if (static_cast<unsigned char>(readAt(block, 1)[0]) != kSharedBlock
        || quint32(static_cast<unsigned char>(entry[1])) * kSharedUnit < length)
        damaged(QStringLiteral("блок за зміщенням %1 не містить тексту %2").arg(block).arg(index));
    return readAt(block + qint64(static_cast<unsigned char>(entry[0])) * kSharedUnit, length);
}

QByteArray MemoFile::readAt(qint64 position, qint64 length)
{
    if (!m_file.isOpen() && !m_file.exists())
        throw platform::Error(
            QStringLiteral("Не знайдено файл %1 з текстами полів-приміток").arg(QFileInfo(m_path).fileName()));
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        throw platform::Error(QStringLiteral("%1: не вдалося відкрити файл з текстами полів-приміток (%2)")
                                  .arg(QFileInfo(m_path).fileName(), m_file.errorString()));
    }
    if (position < 0 || length < 0 || position + length > m_file.size())
        damaged(QStringLiteral("текст за межами файлу (зміщення %1, довжина %2)").arg(position).arg(length));
    m_file.seek(position);
    QByteArray bytes = m_file.read(length);
    if (bytes.size() != length)
        damaged(m_file.errorString());
    return bytes;
}

void MemoFile::damaged(const QString &what) const
{
    throw platform::Error(
        QStringLiteral("%1: файл з текстами полів-приміток пошкоджено: %2").arg(QFileInfo(m_path).fileName(), what));
}
