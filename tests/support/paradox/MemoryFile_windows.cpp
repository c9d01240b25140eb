#include "tests/support/paradox/MemoryFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <stdexcept>

// msvcrt has no cookie streams: a temporary file, removed when the stream is done. Its name is
// Qt's: msvcrt's tmpfile numbers its names alike in every process, and the tests running side by
// side took each other's.
struct MemoryFile::Bytes
{
    QString path;
};

MemoryFile::MemoryFile()
    : m_bytes(std::make_unique<Bytes>())
{
    QTemporaryFile named(QDir::tempPath() + QStringLiteral("/paradox-XXXXXX.db"));
    named.setAutoRemove(false);
    if (!named.open())
        throw std::runtime_error("no temporary file");
    m_bytes->path = named.fileName();
    named.close();
    m_stream = _wfopen(QDir::toNativeSeparators(m_bytes->path).toStdWString().c_str(), L"w+b");
    if (!m_stream)
        throw std::runtime_error("no temporary file");
}

MemoryFile::~MemoryFile()
{
    std::fclose(m_stream);
    QFile::remove(m_bytes->path);
}

QByteArray MemoryFile::bytes()
{
    std::fflush(m_stream);
    const long at = std::ftell(m_stream);
    std::fseek(m_stream, 0, SEEK_END);
    QByteArray bytes(qsizetype(std::ftell(m_stream)), '\0');
    std::rewind(m_stream);
    const std::size_t read = std::fread(bytes.data(), 1, std::size_t(bytes.size()), m_stream);
    std::fseek(m_stream, at, SEEK_SET);
    if (read != std::size_t(bytes.size()))
        throw std::runtime_error("cannot read the temporary file back");
    return bytes;
}
