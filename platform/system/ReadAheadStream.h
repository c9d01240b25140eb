#pragma once

// A C library's read-only stream over a file, for pxlib, which seeks and asks where it is
// before every row it reads: where the system allows, seeks are answered without a system call
// and the file is read a megabyte at a time (two million rows once spent most of their time in
// those calls). Each system answers in a file of its own (ReadAheadStream_windows.cpp,
// ReadAheadStream_posix.cpp).

#include <QString>

#include <cstdio>

namespace platform {

// Null when the file cannot be opened; fclose frees it.
FILE *openReadAheadStream(const QString &path);

} // namespace platform
