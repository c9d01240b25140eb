#pragma once

// What the tables of built-in functions share: argument lists, the conversion error and the
// limits. The tables live by group in TextBuiltins.cpp, NumberBuiltins.cpp, DateBuiltins.cpp
// and Builtins.cpp (arrays, variants, output, exceptions).

#include "platform/Errors.h"
#include "platform/script/Builtins.h"
#include "platform/system/NumberFormat.h"

#include <cmath>
#include <span>

namespace platform::script {

using Args = std::vector<Value>;
using K = Value::Kind;

// Texts and arrays longer than this stop the script instead of exhausting memory.
constexpr qint64 kMaxLength = 64 * 1024 * 1024;

[[noreturn]] inline void conversion(const QString &message) { throw ConversionError(message); }

inline qint64 realToInt(double r)
{
    if (!std::isfinite(r) || std::fabs(r) >= 9.2e18)
        conversion(QStringLiteral("Число %1 не вміщується в ціле").arg(formatReal(r)));
    return qint64(r);
}

inline const std::vector<Value> &arrayItems(const Value &v)
{
    if (v.kind() != K::Array)
        conversion(QStringLiteral("Очікується масив"));
    return v.array()->items;
}

std::span<const Builtin> textBuiltins();
std::span<const Builtin> numberBuiltins();
std::span<const Builtin> dateBuiltins();
std::span<const Builtin> coreBuiltins();

} // namespace platform::script
