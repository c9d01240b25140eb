#pragma once

// The format strings of Format ("%d", "%-8s", "%.2f", "%n", "%x") and of FormatDateTime
// ("dd.mm.yyyy hh:nn:ss"), with the process-wide separators. Errors are
// platform::ConversionErrors.

#include "platform/script/Value.h"

#include <vector>

namespace platform::script {

QString formatText(const QString &pattern, const std::vector<Value> &args);
QString formatDateTime(const QString &pattern, double dateTime);

} // namespace platform::script
