#pragma once

// Numbers as the program writes them: with the process-wide decimal separator, and by the
// display patterns that fields and report templates carry ("0.00", "000", "#,##0.00").

#include <QString>

namespace platform {

// Up to 15 significant digits without trailing zeros; scientific ("1,5E20") from 10^15
// on and below 0.00001.
QString formatReal(double value);

// Digits by the pattern's "0" (always shown) and "#" (shown when needed) on both sides of
// its ".", thousands grouped when the whole part holds ","; halves round away from zero.
// An empty pattern gives formatReal. Only the part before a ";" is used.
QString formatFloat(const QString &pattern, double value);

} // namespace platform
