#include "data/import/ParadoxProcess.h"

#include "data/import/ParadoxTable.h"
#include "platform/Errors.h"
#include "platform/system/HelperProcess.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtEndian>

#include <optional>

namespace {

// Each frame is its length in 4 bytes, then its message: the kind, then its parts. Values go
// as a tag and their bytes, little-endian; a text as its UTF-16 code units, which the parent
// takes over as they are. Binary, so that no value has to be spelt out and parsed back.
enum class Kind : quint8 { Header = 1, Rows, End, Failure };
enum class Tag : quint8 { Null, Whole, Real, Text, Date, DateTime, Bytes };

// Rows go a few hundred to a frame, or fewer when they are long: a frame's own cost, small as it
// is, then counts for none, and the parent holds little at a time.
constexpr int kRowsPerFrame = 256;
constexpr qsizetype kFrameBytes = 1 << 20;
// A frame longer than this is no frame of the reader's: a row holds at most 255 fields, and a
// memo text at most what its ".MB" file holds.
constexpr quint32 kLongestFrame = 1u << 30;

// How long the parent waits for the child at a time before it looks at its window again.
constexpr int kWaitMs = 50;

class Writer
{
public:
    explicit Writer(Kind kind) { m_bytes.append(char(kind)); }

    template <typename Number>
    void number(Number n)
    {
        char bytes[sizeof n];
        qToLittleEndian(n, bytes);
        m_bytes.append(bytes, sizeof n);
    }
    void text(const QString &s)
    {
        number(quint32(s.size()));
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + s.size() * 2);
        qToLittleEndian<quint16>(s.utf16(), s.size(), m_bytes.data() + at);
    }
    void value(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::UnknownType: tag(Tag::Null); break;
        case QMetaType::Int:
            tag(Tag::Whole);
            number(qint32(v.value<int>()));
            break;
        case QMetaType::Double:
            tag(Tag::Real);
            number(v.value<double>());
            break;
        case QMetaType::QString:
            tag(Tag::Text);
            text(v.toString());
            break;
        case QMetaType::QDate:
            tag(Tag::Date);
            number(qint64(v.toDate().toJulianDay()));
            break;
        case QMetaType::QDateTime:
            tag(Tag::DateTime);
            number(qint64(v.toDateTime().toMSecsSinceEpoch()));
            break;
        default: { // the bytes of a field of no other type
            const QByteArray bytes = v.toByteArray();
            tag(Tag::Bytes);
            number(quint32(bytes.size()));
            m_bytes.append(bytes);
        }
        }
    }
    qsizetype size() const { return m_bytes.size(); }
    void send(QIODevice &out)
    {
        char length[4];
        qToLittleEndian(quint32(m_bytes.size()), length);
        out.write(length, 4);
        out.write(m_bytes);
    }

private:
    void tag(Tag t) { m_bytes.append(char(t)); }

    QByteArray m_bytes;
};

} // namespace

// A frame's parts in the order they were written; a part that would reach past the frame's end
// makes it garbled, and so does one of a kind that is no value.
class ParadoxProcess::Reader
{
public:
    Reader(const QByteArray &frame, qsizetype at)
        : m_frame(frame)
        , m_at(at)
    {}

    qsizetype at() const { return m_at; }
    bool ok() const { return m_ok; }

    template <typename Number>
    Number number()
    {
        if (!take(sizeof(Number)))
            return Number{};
        return qFromLittleEndian<Number>(m_frame.constData() + m_at - sizeof(Number));
    }
    QString text()
    {
        const quint32 length = number<quint32>();
        if (!take(qint64(length) * 2))
            return {};
        QString s(qsizetype(length), Qt::Uninitialized);
        qFromLittleEndian<quint16>(m_frame.constData() + m_at - qsizetype(length) * 2, length, s.data());
        return s;
    }
    QVariant value()
    {
        switch (Tag(number<quint8>())) {
        case Tag::Null: return {};
        case Tag::Whole: return number<qint32>();
        case Tag::Real: return number<double>();
        case Tag::Text: return text();
        case Tag::Date: return QDate::fromJulianDay(number<qint64>());
        case Tag::DateTime: return QDateTime::fromMSecsSinceEpoch(number<qint64>(), Qt::UTC);
        case Tag::Bytes: {
            const quint32 length = number<quint32>();
            if (!take(length))
                return {};
            return m_frame.mid(m_at - length, length);
        }
        }
        m_ok = false;
        return {};
    }

private:
    bool take(qint64 bytes)
    {
        m_ok = m_ok && bytes <= m_frame.size() - m_at;
        if (m_ok)
            m_at += bytes;
        return m_ok;
    }

    const QByteArray &m_frame;
    qsizetype m_at;
    bool m_ok = true;
};

bool writeParadoxFrames(const QString &path, QIODevice &out)
{
    try {
        ParadoxTable table(path);
        Writer header(Kind::Header);
        header.number(quint32(table.fields().size()));
        for (const ParadoxField &f : table.fields())
            header.text(f.name);
        header.number(qint64(table.recordCount()));
        header.send(out);
        // A frame of rows holds them to its end, each one value a field.
        std::optional<Writer> rows;
        int inFrame = 0;
        QVariantList values;
        while (table.next(values)) {
            if (!rows)
                rows.emplace(Kind::Rows);
            for (const QVariant &v : values)
                rows->value(v);
            if (++inFrame == kRowsPerFrame || rows->size() >= kFrameBytes) {
                rows->send(out);
                rows.reset();
                inFrame = 0;
            }
        }
        if (rows)
            rows->send(out);
        Writer end(Kind::End);
        end.number(qint64(table.hiddenDates()));
        end.send(out);
        return true;
    } catch (const platform::Error &e) {
        Writer failure(Kind::Failure);
        failure.text(e.message());
        failure.send(out);
        return false;
    }
}

ParadoxProcess::ParadoxProcess(const QString &program, const QString &path, std::chrono::milliseconds stallLimit,
                               std::function<void()> waiting)
    : m_path(path)
    , m_stallLimit(stallLimit)
    , m_waiting(std::move(waiting))
{
    // The child's complaints (a sanitizer's report, a C library's abort) are no message for the
    // user: the file's name and what became of its reading are.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    platform::startWithoutConsole(m_process);
    m_process.start(program, {QStringLiteral("read-paradox"), path});
    if (!m_process.waitForStarted())
        throw platform::Error(QStringLiteral("Не вдалося запустити програму читання таблиць %1: %2")
                                  .arg(QDir::toNativeSeparators(program), m_process.errorString()));
}

const QStringList &ParadoxProcess::fieldNames()
{
    readHeader();
    return m_fields;
}

qint64 ParadoxProcess::recordCount()
{
    readHeader();
    return m_count;
}

void ParadoxProcess::readHeader()
{
    if (m_header)
        return;
    m_header = true;
    const QByteArray header = message();
    Reader reader(header, 1);
    const quint32 fields = Kind(header[0]) == Kind::Header ? reader.number<quint32>() : 0;
    for (quint32 i = 0; i < fields && reader.ok(); ++i)
        m_fields << reader.text();
    m_count = reader.number<qint64>();
    if (fields == 0 || !reader.ok() || reader.at() != header.size())
        garbled();
}

ParadoxProcess::Child::~Child()
{
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished();
    }
}

bool ParadoxProcess::next(QVariantList &values)
{
    readHeader();
    if (m_at == m_frame.size()) {
        m_frame = message();
        Reader reader(m_frame, 1);
        if (Kind(m_frame[0]) == Kind::End) {
            m_hiddenDates = reader.number<qint64>();
            if (!reader.ok() || reader.at() != m_frame.size())
                garbled();
            m_process.waitForFinished();
            m_frame.clear();
            m_at = 0;
            return false;
        }
        if (Kind(m_frame[0]) != Kind::Rows || m_frame.size() == 1)
            garbled();
        m_at = 1;
    }
    Reader reader(m_frame, m_at);
    values.resize(m_fields.size());
    for (QVariant &v : values)
        v = reader.value();
    if (!reader.ok())
        garbled();
    m_at = reader.at();
    return true;
}

// The child's next frame, a message of at least its kind; its own refusal is thrown as it came.
QByteArray ParadoxProcess::message()
{
    QElapsedTimer quiet;
    quiet.start();
    qint64 length = -1;
    for (;;) {
        if (length < 0 && m_process.bytesAvailable() >= 4) {
            char bytes[4];
            m_process.read(bytes, 4);
            length = qFromLittleEndian<quint32>(bytes);
            if (length == 0 || length > kLongestFrame)
                garbled();
        }
        if (length > 0 && m_process.bytesAvailable() >= length)
            break;
        if (m_process.state() == QProcess::NotRunning) {
            if (m_process.exitStatus() == QProcess::CrashExit)
                damaged(QStringLiteral("його читання завершилося аварійно"));
            damaged(QStringLiteral("його читання обірвалося"));
        }
        if (quiet.elapsed() > m_stallLimit.count()) {
            damaged(QStringLiteral("його читання не просунулося за %1 с")
                        .arg(std::chrono::duration<double>(m_stallLimit).count()));
        }
        if (m_process.waitForReadyRead(kWaitMs))
            quiet.restart();
        m_waiting();
    }
    const QByteArray frame = m_process.read(length);
    if (Kind(frame[0]) == Kind::Failure) {
        Reader reader(frame, 1);
        const QString reason = reader.text();
        if (!reader.ok())
            garbled();
        throw platform::Error(reason);
    }
    return frame;
}

void ParadoxProcess::damaged(const QString &why)
{
    m_process.kill();
    m_process.waitForFinished();
    throw platform::Error(
        QStringLiteral("Файл %1 пошкоджено або не читається: %2").arg(QFileInfo(m_path).fileName(), why));
}

void ParadoxProcess::garbled() { damaged(QStringLiteral("програма читання повідомила незрозуміле")); }
