#include "helpers/PluralForm.h"

QString pluralForm(long long n, const char16_t *one, const char16_t *few, const char16_t *many)
{
    const long long last = (n < 0 ? -n : n) % 100;
    // Eleven to fourteen take the form of five, whatever their units say.
    return formByUnits(last / 10 == 1 ? 0 : last % 10, one, few, many);
}

QString formByUnits(long long units, const char16_t *one, const char16_t *few, const char16_t *many)
{
    if (units == 1)
        return QString::fromUtf16(one);
    if (units >= 2 && units <= 4)
        return QString::fromUtf16(few);
    return QString::fromUtf16(many);
}
