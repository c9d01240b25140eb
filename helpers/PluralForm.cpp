#include "helpers/PluralForm.h"

QString pluralForm(long long n, const char16_t *one, const char16_t *few, const char16_t *many)
{
    const long long units = (n < 0 ? -n : n) % 10;
    const long long tens = (n < 0 ? -n : n) % 100 / 10;
    if (tens == 1)
        return QString::fromUtf16(many);
    if (units == 1)
        return QString::fromUtf16(one);
    if (units >= 2 && units <= 4)
        return QString::fromUtf16(few);
    return QString::fromUtf16(many);
}
