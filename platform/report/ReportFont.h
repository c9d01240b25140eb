#pragma once

// Fonts and lengths shared by layout and painting, so that what the layout measured is what
// gets painted: page coordinates in pixels at 96 dots per inch, texts inset by a small pad.

#include <QFont>
#include <QString>

namespace platform::report {

inline constexpr double kPixelsPerMm = 96.0 / 25.4;
inline constexpr double kTextPadding = 2.0; // pixels on every side of a text

// "Arial" becomes its metric-compatible free twin where Arial is not installed.
QFont reportFont(const QString &family, double pixelSize, bool bold, bool italic);

} // namespace platform::report
