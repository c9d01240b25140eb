#include "platform/system/WholeFileWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

QString writeWholeFile(const QString &path, const QByteArray &bytes)
{
    return writeWholeFile(path, [&](QIODevice &file) {
        return file.write(bytes) == bytes.size() ? QString() : QStringLiteral("помилка запису");
    });
}

QString writeWholeFile(const QString &path, const std::function<QString(QIODevice &)> &write)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (!info.absoluteDir().exists())
        return QStringLiteral("теки «%1» немає").arg(folder);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("файл лише для читання");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QFileInfo(info.absolutePath()).isWritable()
            ? file.errorString()
            : QStringLiteral("немає дозволу на запис у теку «%1»").arg(folder);
    const QString made = write(file);
    // Flushed here, where a write the disk refuses is checked: QSaveFile would not notice a
    // flush failing inside its commit.
    if (made.isEmpty() && file.flush() && file.commit())
        return {};
    // A refused write also fails whatever was writing: then the disk is the reason to tell.
    QString why = made;
    if (file.error() == QFileDevice::ResourceError)
        why = QStringLiteral("на диску немає місця");
    else if (file.error() != QFileDevice::NoError || why.isEmpty())
        why = QStringLiteral("помилка запису: %1").arg(file.errorString());
    file.cancelWriting();
    return why;
}

} // namespace platform
