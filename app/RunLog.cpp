/*
 * Appends lines to the log through a gate: write() does nothing until setOpen(), and nothing again
 * after close().
 */
#include "app/RunLog.h"

#include "platform/Errors.h"
#include "platform/system/Cp1251.h"

bool RunLog::open(const QString &path)
{
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void RunLog::write(const QString &line)
{
    if (!m_open || m_closed)
        return;
    const QString text = line.startsWith(QLatin1String("dbo.")) ? line.mid(4) : line;
    const QByteArray bytes = platform::toCp1251(text) + "\r\n";
    // Flushing every line hands it to the system at once and brings a failed write to light here.
    if (!m_file.isOpen() || m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        throw platform::Error(
            QStringLiteral("Помилка запису журналу \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
    }
}

void RunLog::close()
{
    if (!m_open || m_closed)
        return;
    // Must come before m_closed is set, or write() would skip it.
    write(QStringLiteral(" "));
    m_closed = true;
    m_file.close();
}
