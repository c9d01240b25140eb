#include "data/import/ParadoxTable.h"

#include "data/import/ParadoxFileCheck.h"

#include "platform/Errors.h"
#include "platform/system/Cp1251.h"
#include "platform/system/ReadAheadStream.h"

#include <QDir>
#include <QFileInfo>

// pxlib's header declares its functions for C only.
extern "C" {
#include <paradox.h>
}

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Paradox counts days from 1 January of year 1 as day 1; Qt counts Julian days.
constexpr qint64 kJulianDayOfDayZero = 1721425;
constexpr double kMsPerDay = 86400000.0;

void complain(pxdoc_t *, int, const char *message, void *data)
{
    *static_cast<QString *>(data) = QString::fromLocal8Bit(message).trimmed();
}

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

} // namespace

ParadoxTable::ParadoxTable(const QString &path)
    : m_path(path)
{
    // pxlib trusts the file's header: it is checked from the file's bytes first.
    checkParadoxFile(path);
    static const bool booted = (PX_boot(), true);
    Q_UNUSED(booted);
    m_doc = m_px.handle = PX_new3(complain, nullptr, nullptr, nullptr, &m_lastMessage);
    if (!m_doc)
        fail(QStringLiteral("не вдалося розпочати читання"));
    m_px.file = platform::openReadAheadStream(path);
    if (!m_px.file)
        fail(QStringLiteral("не вдалося відкрити файл"));
    if (PX_open_fp(m_doc, m_px.file) < 0)
        fail(QStringLiteral("це не таблиця Paradox або її заголовок пошкоджено"));
    m_px.open = true;
    const int count = PX_get_num_fields(m_doc);
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const pxfield_t *f = PX_get_field(m_doc, i);
        m_fields.append({platform::fromCp1251(QByteArray(f->px_fname)), f->px_ftype, f->px_flen, offset});
        offset += f->px_flen;
    }
    // The check saw the widths add up to the record's size: a field never reaches past the bytes
    // read, and the zeros are only there should pxlib read fewer.
    m_record = QByteArray(qMax(offset, PX_get_recordsize(m_doc)), '\0');
    m_memos = std::make_unique<MemoFile>(memoPathOf(path));
}

ParadoxTable::~ParadoxTable() = default;

ParadoxTable::Doc::~Doc()
{
    if (open)
        PX_close(handle);
    if (handle)
        PX_delete(handle);
    if (file)
        std::fclose(file);
}

int ParadoxTable::recordCount() const { return PX_get_num_records(m_doc); }

QString ParadoxTable::fileName() const { return QFileInfo(m_path).fileName(); }

void ParadoxTable::read(int n, QVariantList &values)
{
    const qint64 size = PX_get_recordsize(m_doc);
    if (n >= m_block.first && n < m_block.first + m_block.count) {
        if (std::fseek(m_px.file, long(m_block.position + (n - m_block.first) * size), SEEK_SET) != 0
            || std::fread(m_record.data(), 1, std::size_t(size), m_px.file) != std::size_t(size))
            fail(QStringLiteral("не вдалося прочитати рядок %1").arg(n + 1));
    } else {
        int deleted = 0; // live rows only
        pxdatablockinfo_t block{};
        if (!PX_get_record2(m_doc, n, m_record.data(), &deleted, &block))
            fail(QStringLiteral("не вдалося прочитати рядок %1").arg(n + 1));
        m_block = {n - block.recno, block.numrecords, block.recordpos - block.recno * size};
    }
    values.resize(m_fields.size());
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        values[i] = value(m_fields[i], m_record.data() + m_fields[i].offset);
}

// pxlib tells an empty field by its return code for texts, short whole numbers and numbers (and
// date-times), but gives an empty long whole number or date as the smallest 32-bit integer,
// with a code that says it has a value: that value is how the format keeps "empty".
QVariant ParadoxTable::value(const ParadoxField &field, char *data)
{
    switch (field.type) {
    case pxfAlpha: {
        char *text = nullptr;
        const int rc = PX_get_data_alpha(m_doc, data, field.size, &text);
        QVariant result;
        if (rc > 0 && text)
            result = platform::fromCp1251(QByteArray(text));
        if (text)
            m_doc->free(m_doc, text);
        return result;
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: {
        const QByteArray text = m_memos->text(data, field.size);
        return text.isEmpty() ? QVariant() : QVariant(platform::fromCp1251(text));
    }
    case pxfShort: {
        short int n = 0;
        if (PX_get_data_short(m_doc, data, field.size, &n) <= 0)
            return {};
        return int(n);
    }
    case pxfLong:
    case pxfAutoInc:
    case pxfDate: {
        long n = 0;
        if (PX_get_data_long(m_doc, data, field.size, &n) <= 0 || n == INT_MIN)
            return {};
        if (field.type != pxfDate)
            return int(n);
        if (n < kFirstDay || n > kLastDay)
            return hidden();
        return dateOf(n);
    }
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp: {
        double x = 0;
        if (PX_get_data_double(m_doc, data, field.size, &x) <= 0)
            return {};
        if (field.type != pxfTimestamp)
            return x;
        // Milliseconds from the start of day 0; tested before any conversion to a whole number,
        // which a NaN or a value past the calendar would make undefined.
        if (!(x >= kFirstDay * kMsPerDay && x < (kLastDay + 1) * kMsPerDay))
            return hidden();
        const double days = std::floor(x / kMsPerDay);
        return QDateTime(dateOf(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(x - days * kMsPerDay)), Qt::UTC);
    }
    default: {
        const QByteArray bytes(data, field.size);
        return bytes.count('\0') == bytes.size() ? QVariant() : QVariant(bytes);
    }
    }
}

QVariant ParadoxTable::hidden()
{
    ++m_hiddenDates;
    return {};
}

void ParadoxTable::fail(const QString &what) const
{
    QString message = QStringLiteral("%1: %2").arg(fileName(), what);
    if (!m_lastMessage.isEmpty())
        message += QStringLiteral(" (%1)").arg(m_lastMessage);
    throw platform::Error(message);
}
