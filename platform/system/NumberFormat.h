#pragma once

// Numbers as the program writes them: with the process-wide decimal separator, and by the
// display patterns that fields and report templates carry ("0.00", "000", "#,##0.00").

#include <QString>

#include <optional>

namespace platform {

// Up to 15 significant digits without trailing zeros; scientific ("1,5E20") from 10^15
// on and below 0.00001.
QString formatReal(double value);

// Digits by the pattern's "0" (always shown) and "#" (shown when needed) on both sides of
// its ".", thousands grouped when the whole part holds ","; halves round away from zero.
// An empty pattern gives formatReal. Only the part before a ";" is used.
QString formatFloat(const QString &pattern, double value);

// What a display pattern asks for, as formatFloat reads it.
struct NumberPattern
{
    bool general = true; // an empty pattern: formatReal's form
    int minWhole = 0;    // "0" before the point
    int minDecimals = 0; // "0" after it
    int maxDecimals = 0; // and "#" after it
    bool thousands = false;

    static NumberPattern of(const QString &pattern);
};

// The same, for a pattern read once and used for many values.
QString formatFloat(const NumberPattern &pattern, double value);

// The number that formatFloat wrote as `text` by `pattern`; nothing for any other text.
std::optional<double> readFormatted(const QString &pattern, const QString &text);

} // namespace platform
