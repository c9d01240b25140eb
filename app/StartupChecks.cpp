/*
 * Tests the working folder's path and formats the environment lines as plain functions, with no
 * state kept between calls.
 */
#include "app/StartupChecks.h"

#include "platform/system/Locale.h"

#include <QSysInfo>
#include <QVersionNumber>

namespace startup {

bool pathTooLong(const QString &workDir) { return workDir.size() > 100; }

bool pathHasForbiddenCharacters(const QString &workDir)
{
    // The path and each letter are both lowered, so one list covers capitals too.
    const QString path = workDir.toLower();
    for (const char16_t c : {u'і', u'ї', u'є', u'\''}) {
        if (path.contains(QChar(c).toLower()))
            return true;
    }
    return false;
}

QString dateTimeLine(const QDateTime &moment)
{
    const QString date = platform::formatShortDate(moment.date());
    // Midnight exactly gives the date alone; five past nine gives the date and "9:05:00", the hour
    // without a leading zero.
    if (moment.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + moment.time().toString(QStringLiteral("H:mm:ss"));
}

// Outside Windows the line names the system itself ("Linux 6.1"), never "Windows".
QString operatingSystemLine()
{
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    // Parsing stops at the first part that is not a number, so "6.1.0-13-amd64" still gives 6.1.
    const QVersionNumber version = QVersionNumber::fromString(QSysInfo::kernelVersion());
    return QStringLiteral("%1 %2.%3").arg(name).arg(version.majorVersion()).arg(version.minorVersion());
}

// The letter between the numbers is the Cyrillic х.
QString screenLine(const QSize &screen)
{
    return QStringLiteral("Экран %1х%2").arg(screen.width()).arg(screen.height());
}

QString computerName() { return QSysInfo::machineHostName(); }

} // namespace startup
