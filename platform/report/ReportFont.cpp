/*
 * Builds the fonts that layout and painting share.
 */
#include "platform/report/ReportFont.h"

#include <QFontDatabase>

namespace platform::report {

QFont reportFont(const QString &family, double pixelSize, bool bold, bool italic)
{
    // A static initialiser runs once, on the first call, before any font is built here.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(family);
    // Qt refuses a pixel size of 0 or less, so 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace platform::report
