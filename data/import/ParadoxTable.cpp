#include "data/import/ParadoxTable.h"

#include "platform/Errors.h"
#include "platform/system/Cp1251.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace {

// Paradox counts days from 1 January of year 1 as day 1; Qt counts Julian days.
constexpr qint64 kJulianDayOfDayZero = 1721425;
constexpr double kMsPerDay = 86400000.0;

QDate dateOf(qint64 days) { return QDate::fromJulianDay(days + kJulianDayOfDayZero); }

// The days the format can mean: from 1 January of year 1 to the last day of year 9999. A value
// outside them is damage or a stray number, never a date.
constexpr qint64 kFirstDay = 1;
const qint64 kLastDay = QDate(9999, 12, 31).toJulianDay() - kJulianDayOfDayZero;

// The ".MB" file beside the table, spelt in any letter case; the usual spelling when none is.
QString memoPathOf(const QString &tablePath)
{
    const QFileInfo table(tablePath);
    const QString wanted = table.completeBaseName() + QStringLiteral(".mb");
    const QDir folder = table.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return folder.filePath(table.completeBaseName() + QStringLiteral(".MB"));
}

// A number field keeps its value big-endian with the sign bit turned over, so that the bytes
// sort as the values do; all zero bytes are an empty field.
bool allZero(const char *data, int size)
{
    for (int i = 0; i < size; ++i) {
        if (data[i] != 0)
            return false;
    }
    return true;
}

quint64 bigEndian(const char *data, int size)
{
    quint64 n = 0;
    for (int i = 0; i < size; ++i)
        n = n << 8 | quint8(data[i]);
    return n;
}

// A whole number of `size` bytes (2 or 4), kept as itself plus the half of its range.
qint64 wholeNumber(const char *data, int size) { return qint64(bigEndian(data, size)) - (qint64(1) << (8 * size - 1)); }

// A positive number has its sign bit set; a negative one has all its bits turned over.
double realNumber(const char *data)
{
    quint64 bits = bigEndian(data, 8);
    bits = (bits & (quint64(1) << 63)) ? bits & ~(quint64(1) << 63) : ~bits;
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

} // namespace

ParadoxTable::ParadoxTable(const QString &path)
    : m_path(path)
    , m_layout(checkParadoxFile(path))
    , m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("не вдалося відкрити файл"));
    m_memos = std::make_unique<MemoFile>(memoPathOf(path));
}

QString ParadoxTable::fileName() const { return QFileInfo(m_path).fileName(); }

bool ParadoxTable::next(QVariantList &values)
{
    if (m_read == m_layout.rows)
        return false;
    if (m_nextInBlock * m_layout.recordSize == m_block.size()) {
        // The check saw every block's rows lie within the file; one that is shorter now was cut
        // since.
        const ParadoxBlock &block = m_layout.blocks[m_nextBlock++];
        m_block.resize(block.rows * m_layout.recordSize);
        if (!m_file.seek(block.position) || m_file.read(m_block.data(), m_block.size()) != m_block.size())
            fail(QStringLiteral("не вдалося прочитати рядок %1").arg(m_read + 1));
        m_nextInBlock = 0;
    }
    const char *record = m_block.constData() + m_nextInBlock * m_layout.recordSize;
    values.resize(m_layout.fields.size());
    for (qsizetype i = 0; i < m_layout.fields.size(); ++i)
        values[i] = value(m_layout.fields[i], record + m_layout.fields[i].offset);
    ++m_nextInBlock;
    ++m_read;
    return true;
}

QVariant ParadoxTable::value(const ParadoxField &field, const char *data)
{
    switch (field.type) {
    case paradox::Alpha: {
        // Up to the first zero byte, if the text is shorter than its field.
        const char *end = static_cast<const char *>(std::memchr(data, 0, std::size_t(field.size)));
        const qsizetype length = end ? end - data : field.size;
        return length == 0 ? QVariant() : QVariant(platform::fromCp1251(QByteArray(data, length)));
    }
    case paradox::MemoBlob:
    case paradox::FormattedMemoBlob: {
        const QByteArray text = m_memos->text(data, field.size);
        return text.isEmpty() ? QVariant() : QVariant(platform::fromCp1251(text));
    }
    case paradox::Short:
    case paradox::Long:
    case paradox::AutoIncrement:
    case paradox::Date: {
        if (allZero(data, field.size))
            return {};
        const qint64 n = wholeNumber(data, field.size);
        if (field.type != paradox::Date)
            return int(n);
        if (n < kFirstDay || n > kLastDay)
            return hidden();
        return dateOf(n);
    }
    case paradox::Number:
    case paradox::Currency:
    case paradox::Timestamp: {
        if (allZero(data, field.size))
            return {};
        const double x = realNumber(data);
        if (field.type != paradox::Timestamp)
            return x;
        // Milliseconds from the start of day 0; tested before any conversion to a whole number,
        // which a NaN or a value past the calendar would make undefined.
        if (!(x >= kFirstDay * kMsPerDay && x < (kLastDay + 1) * kMsPerDay))
            return hidden();
        const double days = std::floor(x / kMsPerDay);
        return QDateTime(dateOf(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(x - days * kMsPerDay)), Qt::UTC);
    }
    default: return allZero(data, field.size) ? QVariant() : QVariant(QByteArray(data, field.size));
    }
}

QVariant ParadoxTable::hidden()
{
    ++m_hiddenDates;
    return {};
}

void ParadoxTable::fail(const QString &what) const
{
    throw platform::Error(QStringLiteral("%1: %2").arg(fileName(), what));
}
