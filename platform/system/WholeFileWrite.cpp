#include "platform/system/WholeFileWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

QString writeWholeFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (!info.absoluteDir().exists())
        return QStringLiteral("теки «%1» немає").arg(folder);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("файл лише для читання");
    QSaveFile file(path);
    // Unbuffered: a write the disk refuses fails here, where it is checked, not in a flush
    // at commit whose failure QSaveFile would not notice.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QFileInfo(info.absolutePath()).isWritable()
            ? file.errorString()
            : QStringLiteral("немає дозволу на запис у теку «%1»").arg(folder);
    if (file.write(bytes) == bytes.size() && file.commit())
        return {};
    const QString why = file.error() == QFileDevice::ResourceError
        ? QStringLiteral("на диску немає місця")
        : QStringLiteral("помилка запису: %1").arg(file.errorString());
    file.cancelWriting();
    return why;
}

} // namespace platform
