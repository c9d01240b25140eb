#pragma once

// The image of a picture in a template or a prepared report. Those files come from whoever
// wrote them, so a picture is decoded from its own bytes alone: only the image formats Qt
// itself reads (a plugin that the desktop adds never sees them), and an SVG only once it names
// no file or address to load.

#include <QByteArray>
#include <QImage>

namespace platform::report {

// A null image for bytes that are no picture of a format shown.
QImage pictureImage(const QByteArray &bytes);

// The format of the bytes when it is one a picture may have ("png", "svg" …), else empty.
QByteArray pictureFormat(const QByteArray &bytes);

} // namespace platform::report
