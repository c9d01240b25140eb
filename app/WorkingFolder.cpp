/*
 * Finds the program's data folder and copies from it the files a working folder lacks.
 */
#include "app/WorkingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString programDataDir()
{
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/varnela");
    // The help file marks an installed copy; without it the folder fixed at build time is used.
    if (QFile::exists(installed + QStringLiteral("/smeta.hlp")))
        return QDir(installed).absolutePath();
    return QStringLiteral(VARNELA_RESOURCE_DIR);
}

void completeWorkingFolder(const QString &workDir)
{
    const QDir from(programDataDir());
    for (const QString &name : {QStringLiteral("Смета.fr3"), QStringLiteral("smeta.hlp")}) {
        // A file the source lacks is skipped silently.
        const QString target = workDir + QLatin1Char('/') + name;
        // A file the user has changed is theirs: only a missing one is copied.
        if (!QFile::exists(target) && from.exists(name))
            QFile::copy(from.filePath(name), target);
    }
}
