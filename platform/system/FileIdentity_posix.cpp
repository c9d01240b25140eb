/*
 * Identifies a file by stat, which follows symbolic links; any stat failure gives the default,
 * non-existing identity.
 */
#include "platform/system/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

FileIdentity fileIdentity(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

} // namespace platform
