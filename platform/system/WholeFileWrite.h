#pragma once

// Writing a file of the engine whole or not at all: a temporary file beside the old one,
// renamed over it only when fully written, so a full disk or a closed folder leaves the old
// file as it was.

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace platform {

// Empty when the file was written; otherwise why not, in words for the user.
QString writeWholeFile(const QString &path, const QByteArray &bytes);

// The same for a file made straight into its temporary file by `write`, so that a large one
// never lies whole in memory. `write` returns why it could not make it, empty when it did.
QString writeWholeFile(const QString &path, const std::function<QString(QIODevice &)> &write);

} // namespace platform
