#pragma once

// The system's own converter from cp1251, as the reference the program's table is checked
// against: iconv, or Windows' code page 1251 (SystemCp1251_posix.cpp, SystemCp1251_windows.cpp).

#include <QString>

#include <optional>

// The byte's character; none when the system maps the byte to nothing.
std::optional<QString> systemFromCp1251(char byte);
