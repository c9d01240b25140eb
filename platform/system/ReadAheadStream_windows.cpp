#include "platform/system/ReadAheadStream.h"

#include <QDir>

namespace platform {

// msvcrt has no cookie streams; its own buffer serves. A seek empties that buffer, and pxlib
// seeks before every row, so the buffer is kept small enough to be read again each time.
FILE *openReadAheadStream(const QString &path)
{
    FILE *stream = _wfopen(QDir::toNativeSeparators(path).toStdWString().c_str(), L"rb");
    if (stream && setvbuf(stream, nullptr, _IOFBF, 16 * 1024) != 0) {
        fclose(stream);
        return nullptr;
    }
    return stream;
}

} // namespace platform
