/*
 * Puts a C stream over a byte array in memory, through callbacks that fopencookie calls. The
 * callbacks and bytes() share one array and one position. The stream buffers what it's given, so
 * bytes() flushes before it copies the array, and the destructor closes the stream while the array
 * still stands.
 */
#include "tests/support/paradox/MemoryFile.h"

#include <QFile>

#include <cstring>
#include <stdexcept>

// glibc's cookie streams keep the bytes in memory.
struct MemoryFile::Bytes
{
    QByteArray bytes;
    qint64 at = 0;

    static ssize_t read(void *cookie, char *buffer, size_t size)
    {
        auto *f = static_cast<Bytes *>(cookie);
        // Seeking may leave the position past the end: the difference is then negative and is
        // raised to 0, which the stream takes as end of file.
        const qint64 n = qBound<qint64>(0, f->bytes.size() - f->at, qint64(size));
        std::memcpy(buffer, f->bytes.constData() + f->at, std::size_t(n));
        f->at += n;
        return n;
    }
    static ssize_t write(void *cookie, const char *buffer, size_t size)
    {
        auto *f = static_cast<Bytes *>(cookie);
        if (f->at + qint64(size) > f->bytes.size())
            f->bytes.resize(f->at + qint64(size), '\0');
        std::memcpy(f->bytes.data() + f->at, buffer, size);
        f->at += qint64(size);
        return ssize_t(size);
    }
    static int seek(void *cookie, off64_t *offset, int whence)
    {
        auto *f = static_cast<Bytes *>(cookie);
        const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->at : f->bytes.size();
        f->at = base + *offset;
        *offset = f->at;
        return 0;
    }
};

MemoryFile::MemoryFile()
    : m_bytes(std::make_unique<Bytes>())
{
    static const cookie_io_functions_t io = {&Bytes::read, &Bytes::write, &Bytes::seek, nullptr};
    m_stream = fopencookie(m_bytes.get(), "w+", io);
    if (!m_stream)
        throw std::runtime_error("fopencookie");
}

MemoryFile::~MemoryFile() { std::fclose(m_stream); }

QByteArray MemoryFile::bytes()
{
    std::fflush(m_stream);
    return m_bytes->bytes;
}
