#include "tests/support/SystemCp1251.h"

#include <windows.h>

std::optional<QString> systemFromCp1251(char byte)
{
    wchar_t out[4] = {};
    const int n = MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, out, 4);
    if (n <= 0)
        return std::nullopt;
    return QString::fromWCharArray(out, n);
}
