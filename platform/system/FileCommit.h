#pragma once

// Files written to stay: their data is on the disk before they count as written. Each system
// answers in a file of its own (FileCommit_windows.cpp, FileCommit_posix.cpp).

#include <QString>

namespace platform {

// Writes what the file holds through to the disk; false when it cannot.
bool syncFile(const QString &path);

// Puts `written` in the place of `target`, replacing it, in one step that a crash leaves
// either before or after; false when it cannot.
bool replaceFile(const QString &written, const QString &target);

} // namespace platform
