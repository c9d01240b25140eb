#pragma once

// Writing a file of the engine whole or not at all: a temporary file beside the old one,
// renamed over it only when fully written, so a full disk or a closed folder leaves the old
// file as it was.

#include <QByteArray>
#include <QString>

namespace platform {

// Empty when the file was written; otherwise why not, in words for the user.
QString writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace platform
