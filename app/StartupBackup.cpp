#include "app/StartupBackup.h"

#include "data/RegisterBackup.h"
#include "platform/system/Clock.h"

#include <QDir>
#include <QFile>

namespace {

// One line with its moment. A log that cannot be written (no backup folder could be made)
// loses the line: the status bar still tells a failed copy.
void writeBackupLog(const QString &workDir, const QString &line)
{
    QFile log(QDir(backupFolder(workDir)).filePath(QStringLiteral("backup.log")));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        log.write(
            (platform::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + line + QLatin1Char('\n')).toUtf8());
}

} // namespace

QString backupAtStart(const QString &workDir)
{
    QString line, warning;
    try {
        const QString copy = makeDailyBackup(workDir, platform::today());
        if (!copy.isEmpty())
            line = QStringLiteral("Резервна копія реєстру: ") + QDir::toNativeSeparators(copy);
    } catch (const std::exception &e) {
        warning = QStringLiteral("Не вдалося зробити щоденну резервну копію реєстру: ") + QString::fromUtf8(e.what());
        line = warning;
    }
    if (!line.isEmpty())
        writeBackupLog(workDir, line);
    return warning;
}
