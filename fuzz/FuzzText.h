#pragma once

// What every fuzz target shares: the input as text, split into parts, and the program's
// Ukrainian number and date conventions.

#include "platform/system/Locale.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const uint8_t *data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// A number taken from the input's first eight bytes, any bit pattern (NaN and infinities too).
inline double real(const uint8_t *data, size_t size)
{
    double value = 0;
    std::memcpy(&value, data, std::min(size, sizeof value));
    return value;
}

inline void ukrainianConventions()
{
    platform::setDecimalSeparator(QLatin1Char(','));
    platform::setThousandSeparator(QChar(0xA0));
    platform::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
}

} // namespace fuzz
