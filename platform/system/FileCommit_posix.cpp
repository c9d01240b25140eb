#include "platform/system/FileCommit.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}

} // namespace

bool syncFile(const QString &path) { return syncPath(path, O_RDONLY); }

// The folder is written through too, or the new name may not survive a crash.
bool replaceFile(const QString &written, const QString &target)
{
    return std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) == 0
        && syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

} // namespace platform
