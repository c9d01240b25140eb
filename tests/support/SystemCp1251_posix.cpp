/*
 * Asks iconv for one byte's character, opening and closing a converter on each call, so no state
 * carries over.
 */
#include "tests/support/SystemCp1251.h"

#include <iconv.h>

std::optional<QString> systemFromCp1251(char byte)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == iconv_t(-1))
        return std::nullopt;
    char out[8] = {};
    char *inPtr = &byte;
    char *outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const bool mapped = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!mapped)
        return std::nullopt;
    // iconv moved outPtr past what it wrote: 2 bytes for 0xC0 (А). The explicit length also keeps
    // byte 0 as a one-character string.
    return QString::fromUtf8(out, outPtr - out);
}
