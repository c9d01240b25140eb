#include "platform/system/TextOrder.h"

#include <QList>
#include <QString>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct CollatorClose
{
    void operator()(UCollator *c) const { ucol_close(c); }
};

// A collator serves one thread at a time.
UCollator *ukrainian()
{
    thread_local const std::unique_ptr<UCollator, CollatorClose> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorClose> c(ucol_open("uk_UA", &status));
        return U_FAILURE(status) ? nullptr : std::move(c);
    }();
    return collator.get();
}

int sign(UCollationResult r) { return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0); }

// Code point order; UTF-16 code units alone would put the astral planes before U+E000.
int codePointOrder(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar x = a[i];
        const QChar y = b[i];
        if (x == y)
            continue;
        if (x.isSurrogate() != y.isSurrogate())
            return x.isSurrogate() ? 1 : -1;
        return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

int compareText(QStringView a, QStringView b)
{
    if (UCollator *c = ukrainian()) {
        if (const int order = sign(ucol_strcoll(c, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                                                reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()))))
            return order;
    }
    return codePointOrder(a, b);
}

int compareTextUtf8(std::string_view a, std::string_view b)
{
    if (UCollator *c = ukrainian()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r =
            ucol_strcollUTF8(c, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL)
            return sign(r);
    }
    // Byte order of UTF-8 is code point order.
    const int bytes = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool likeMatches(QStringView pattern, QStringView text, std::optional<QChar> escape)
{
    // By characters, not UTF-16 units, so that "_" takes one whole character.
    const QList<uint> p = pattern.toString().toCaseFolded().toUcs4();
    const QList<uint> t = text.toString().toCaseFolded().toUcs4();
    const uint esc = escape ? escape->toCaseFolded().unicode() : 0;
    // A mismatch goes back to just after the last "%", which then takes one character more:
    // never exponential, however many "%" the pattern holds.
    qsizetype pi = 0, ti = 0, resumeP = -1, resumeT = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            const bool escaped = escape && p[pi] == esc && pi + 1 < p.size();
            if (!escaped && p[pi] == u'%') {
                resumeP = ++pi;
                resumeT = ti;
                continue;
            }
            const uint want = p[pi + (escaped ? 1 : 0)];
            if ((!escaped && want == u'_') || want == t[ti]) {
                pi += escaped ? 2 : 1;
                ++ti;
                continue;
            }
        }
        if (resumeP < 0)
            return false;
        pi = resumeP;
        ti = ++resumeT;
    }
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

} // namespace platform
