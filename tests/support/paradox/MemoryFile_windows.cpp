#include "tests/support/paradox/MemoryFile.h"

#include <stdexcept>

// msvcrt has no cookie streams: a temporary file, which the system deletes when it is closed.
struct MemoryFile::Bytes
{};

MemoryFile::MemoryFile()
{
    m_stream = std::tmpfile();
    if (!m_stream)
        throw std::runtime_error("tmpfile");
}

MemoryFile::~MemoryFile() { std::fclose(m_stream); }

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
