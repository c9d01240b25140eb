/*
 * Makes the day's copy and turns a failure into text, so no std::exception leaves this step.
 */
#include "app/StartupBackup.h"

#include "data/RegisterBackup.h"
#include "platform/system/Clock.h"

#include <QDir>

QString backupAtStart(const QString &workDir, const std::function<void(const QString &)> &writeLog)
{
    QString line, warning;
    try {
        // An empty path means no copy to report, so nothing is logged.
        const QString copy = makeDailyBackup(workDir, platform::today());
        if (!copy.isEmpty())
            line = QStringLiteral("Резервна копія реєстру: ") + QDir::toNativeSeparators(copy);
    } catch (const std::exception &e) {
        warning = QStringLiteral("Не вдалося зробити щоденну резервну копію реєстру: ") + QString::fromUtf8(e.what());
        line = warning;
    }
    // A log that cannot be written is told by the start itself.
    try {
        // The warning is returned even when logging it fails.
        if (!line.isEmpty())
            writeLog(line);
    } catch (const std::exception &) {
    }
    return warning;
}
