/*
 * Finds a picture's format from its bytes, checks it against a fixed list, and decodes the bytes
 * with a reader bound to that format. An SVG first passes through selfContainedSvg, and what that
 * returns is drawn in place of the original bytes.
 */
#include "platform/report/PictureImage.h"

#include "platform/report/SelfContainedSvg.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace platform::report {

namespace {

// What Qt reads itself and its plugins of our builds: none of them loads anything but its bytes.
const char *const kFormats[] = {"bmp", "gif", "ico", "jpeg", "pbm", "pgm", "png", "ppm", "svg", "xbm", "xpm"};

} // namespace

QByteArray pictureFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    const bool known =
        std::any_of(std::begin(kFormats), std::end(kFormats), [&](const char *f) { return format == f; });
    return known ? format : QByteArray();
}

QImage pictureImage(const QByteArray &bytes)
{
    const QByteArray format = pictureFormat(bytes);
    if (format.isEmpty())
        return {};
    QByteArray shown = bytes;
    if (format == "svg") {
        const std::optional<QByteArray> svg = selfContainedSvg(bytes);
        if (!svg)
            return {};
        shown = *svg;
    }
    QBuffer buffer(&shown);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Detection is off so that the reader keeps to the format checked above and does not settle on
    // another by itself.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace platform::report
