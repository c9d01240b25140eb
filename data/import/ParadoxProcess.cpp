#include "data/import/ParadoxProcess.h"

#include "data/import/ParadoxTable.h"
#include "platform/Errors.h"
#include "platform/system/HelperProcess.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// Each line is one message in base64: no byte of a value can break the framing, and a line
// ending changed on the way (a console's text mode) is only trimmed off.
enum class Kind : quint8 { Header = 1, Rows, End, Failure };

// Rows go a few hundred to a message: a message's own cost, small as it is, then counts for none.
constexpr int kRowsPerMessage = 256;

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// How long the parent waits for the child at a time before it looks at its window again.
constexpr int kWaitMs = 50;

template <typename... Parts>
void send(QIODevice &out, Kind kind, const Parts &...parts)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    stream << quint8(kind);
    ((stream << parts), ...);
    out.write(bytes.toBase64() + '\n');
}

} // namespace

bool writeParadoxLines(const QString &path, QIODevice &out)
{
    try {
        ParadoxTable table(path);
        QStringList names;
        for (const ParadoxField &f : table.fields())
            names << f.name;
        send(out, Kind::Header, names, qint64(table.recordCount()));
        QList<QVariantList> rows;
        for (int n = 0; n < table.recordCount(); ++n) {
            rows.emplace_back();
            table.read(n, rows.back());
            if (rows.size() == kRowsPerMessage || n + 1 == table.recordCount()) {
                send(out, Kind::Rows, rows);
                rows.clear();
            }
        }
        send(out, Kind::End, qint64(table.hiddenDates()));
        return true;
    } catch (const platform::Error &e) {
        send(out, Kind::Failure, e.message());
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
    QByteArray header = message();
    QDataStream stream(header);
    stream.setVersion(kStreamVersion);
    quint8 kind = 0;
    stream >> kind;
    if (Kind(kind) != Kind::Header || (stream >> m_fields >> m_count).status() != QDataStream::Ok)
        damaged(QStringLiteral("програма читання повідомила незрозуміле"));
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
    if (m_next == m_rows.size()) {
        const QByteArray line = message();
        QDataStream stream(line);
        stream.setVersion(kStreamVersion);
        quint8 kind = 0;
        stream >> kind;
        if (Kind(kind) == Kind::End) {
            if ((stream >> m_hiddenDates).status() != QDataStream::Ok)
                damaged(QStringLiteral("програма читання повідомила незрозуміле"));
            m_process.waitForFinished();
            return false;
        }
        m_rows.clear();
        m_next = 0;
        if (Kind(kind) == Kind::Rows)
            stream >> m_rows;
        const bool whole = std::all_of(m_rows.begin(), m_rows.end(),
                                       [&](const QVariantList &row) { return row.size() == m_fields.size(); });
        if (m_rows.isEmpty() || !whole || stream.status() != QDataStream::Ok)
            damaged(QStringLiteral("програма читання повідомила незрозуміле"));
    }
    values = std::move(m_rows[m_next++]);
    return true;
}

// The child's next line, decoded; its own refusal is thrown as it came.
QByteArray ParadoxProcess::message()
{
    QElapsedTimer quiet;
    quiet.start();
    while (!m_process.canReadLine()) {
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
    const QByteArray line = QByteArray::fromBase64(m_process.readLine().trimmed());
    if (line.startsWith(char(Kind::Failure))) {
        QDataStream stream(line);
        stream.setVersion(kStreamVersion);
        quint8 kind = 0;
        QString reason;
        stream >> kind >> reason;
        throw platform::Error(reason);
    }
    return line;
}

void ParadoxProcess::damaged(const QString &why)
{
    m_process.kill();
    m_process.waitForFinished();
    throw platform::Error(
        QStringLiteral("Файл %1 пошкоджено або не читається: %2").arg(QFileInfo(m_path).fileName(), why));
}
