/*
 * Tests the working folder's path and words the environment lines of the run log. The functions
 * keep no state and work from their arguments, apart from the short date, which
 * platform::formatShortDate words.
 */
#include "app/StartupChecks.h"

#include "platform/system/Locale.h"

namespace startup {

bool pathTooLong(const QString &workDir) { return workDir.size() > 100; }

bool pathHasForbiddenCharacters(const QString &workDir)
{
    // Path and letter are both lowered, so one comparison covers either case.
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
    // Exactly midnight gives the date alone; one second later gives "0:00:01" after it.
    if (moment.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + moment.time().toString(QStringLiteral("H:mm:ss"));
}

QString operatingSystemLine(const platform::SystemVersion &version)
{
    using Family = platform::SystemVersion::Family;
    if (version.family == Family::Other)
        return QStringLiteral("%1 %2.%3").arg(version.otherName).arg(version.major).arg(version.minor);
    const bool nt = version.family == Family::WindowsNT;
    // The bracket stays open for the two returns below to close. Outside the NT family only the
    // low 16 bits of the build are written: 67766446 (0x040A08AE) becomes 2222.
    const QString line = QStringLiteral("%1 %2.%3 (Build %4")
                             .arg(nt ? QStringLiteral("Windows NT") : QStringLiteral("Windows 95"))
                             .arg(version.major)
                             .arg(version.minor)
                             .arg(nt ? version.build : version.build & 0xffffu);
    // The service pack is tested trimmed and written as it is.
    if (version.servicePack.trimmed().isEmpty())
        return line + QLatin1Char(')');
    return line + QStringLiteral(": ") + version.servicePack + QLatin1Char(')');
}

// The letter between the numbers is the Cyrillic х.
QString screenLine(const QSize &screen)
{
    return QStringLiteral("Экран %1х%2").arg(screen.width()).arg(screen.height());
}

} // namespace startup
