#pragma once

// Which file a path names, whatever its name: the same identity while the file stays, another
// one once it is deleted or replaced by another file of the same name. Each system answers in a
// file of its own (FileIdentity_posix.cpp, FileIdentity_windows.cpp).

#include <QString>

#include <compare>
#include <cstdint>

namespace platform {

struct FileIdentity
{
    bool exists = false;
    std::uint64_t volume = 0; // the device on POSIX, the volume's serial number on Windows
    std::uint64_t file = 0;   // the inode on POSIX, the file index on Windows

    bool operator==(const FileIdentity &) const = default;
};

// The file the path names now; `exists` false when there is none.
FileIdentity fileIdentity(const QString &path);

} // namespace platform
