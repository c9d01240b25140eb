#pragma once

#include <QString>

// The form of a Ukrainian noun that goes with the number n: `one` after 1, 21, 101 …,
// `few` after 2–4, 22–24 …, `many` after 0, 5–20, 25–30 … and after 11–14.
QString pluralForm(long long n, const char16_t *one, const char16_t *few, const char16_t *many);

// The same choice by the number's last place alone, as the amounts in words make it: `one`
// for 1, `few` for 2 to 4, `many` for anything else.
QString formByUnits(long long units, const char16_t *one, const char16_t *few, const char16_t *many);
