#include "tests/support/SystemCp1251.h"

#include <windows.h>

std::optional<QString> systemFromCp1251(char byte)
{
    wchar_t out[4] = {};
    const int n = MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, out, 4);
    // The one byte the code page leaves unassigned, 0x98, comes back as nothing or as the C1
    // control of the same number, not as a failure.
    if (n <= 0 || (out[0] == 0 && byte != 0) || (out[0] >= 0x80 && out[0] <= 0x9F))
        return std::nullopt;
    return QString::fromWCharArray(out, n);
}
