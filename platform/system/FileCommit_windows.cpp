/*
 * Flushes a file's data to disk and renames one file over another through Win32 calls, which get
 * native separators and report failure by their return values.
 */
#include "platform/system/FileCommit.h"

#include <QDir>

#include <windows.h>

namespace platform {

namespace {

std::wstring nativeName(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

} // namespace

// Windows flushes a file only through a handle that may write it.
bool syncFile(const QString &path)
{
    // OPEN_EXISTING makes a missing file fail here instead of being created empty.
    const HANDLE file = CreateFileW(nativeName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool synced = FlushFileBuffers(file);
    CloseHandle(file);
    return synced;
}

bool replaceFile(const QString &written, const QString &target)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails rather than turning into a
    // copy.
    return MoveFileExW(nativeName(written).c_str(), nativeName(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

} // namespace platform
