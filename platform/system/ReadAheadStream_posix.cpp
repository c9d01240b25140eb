#include "platform/system/ReadAheadStream.h"

#include <QFile>

#include <cstring>

namespace platform {

namespace {

// glibc's cookie streams: seeks are answered here and the file is read a megabyte at a time.
class ReadAheadFile
{
public:
    // A read-only stream over the file that frees itself when closed; null when the file
    // cannot be opened.
    static FILE *open(const QString &path)
    {
        auto *f = new ReadAheadFile(path);
        if (!f->m_file.open(QIODevice::ReadOnly)) {
            delete f;
            return nullptr;
        }
        static const cookie_io_functions_t io = {&ReadAheadFile::read, nullptr, &ReadAheadFile::seek,
                                                 &ReadAheadFile::close};
        FILE *stream = fopencookie(f, "r", io);
        if (!stream)
            delete f;
        return stream;
    }

private:
    static constexpr qint64 kChunk = 1 << 20;

    explicit ReadAheadFile(const QString &path)
        : m_file(path)
    {}

    static ssize_t read(void *cookie, char *buffer, size_t size)
    {
        auto *f = static_cast<ReadAheadFile *>(cookie);
        size_t done = 0;
        while (done < size) {
            if (f->m_at < f->m_start || f->m_at >= f->m_start + f->m_chunk.size()) {
                f->m_start = f->m_at;
                f->m_file.seek(f->m_at);
                f->m_chunk = f->m_file.read(kChunk);
                if (f->m_chunk.isEmpty())
                    break;
            }
            const qint64 n = qMin<qint64>(qint64(size - done), f->m_start + f->m_chunk.size() - f->m_at);
            std::memcpy(buffer + done, f->m_chunk.constData() + (f->m_at - f->m_start), std::size_t(n));
            done += std::size_t(n);
            f->m_at += n;
        }
        return ssize_t(done);
    }
    static int seek(void *cookie, off64_t *offset, int whence)
    {
        auto *f = static_cast<ReadAheadFile *>(cookie);
        const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->m_at : f->m_file.size();
        if (base + *offset < 0)
            return -1;
        *offset = f->m_at = base + *offset;
        return 0;
    }
    static int close(void *cookie)
    {
        delete static_cast<ReadAheadFile *>(cookie);
        return 0;
    }

    QFile m_file;
    QByteArray m_chunk;
    qint64 m_start = 0; // where the chunk starts in the file
    qint64 m_at = 0;
};

} // namespace

FILE *openReadAheadStream(const QString &path) { return ReadAheadFile::open(path); }

} // namespace platform
