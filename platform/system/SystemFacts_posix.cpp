#include "platform/system/SystemFacts.h"

#include <QSysInfo>
#include <QVersionNumber>

#include <pwd.h>
#include <unistd.h>

namespace platform {

// Outside Windows the system names itself ("Linux 6.1"), never "Windows".
SystemVersion systemVersion()
{
    SystemVersion version;
    version.otherName = QSysInfo::kernelType();
    if (!version.otherName.isEmpty())
        version.otherName[0] = version.otherName[0].toUpper();
    const QVersionNumber kernel = QVersionNumber::fromString(QSysInfo::kernelVersion());
    version.major = kernel.majorVersion();
    version.minor = kernel.minorVersion();
    return version;
}

QString computerName() { return QSysInfo::machineHostName(); }

// The login of the process's user, not $USER, which any program's caller can set.
QString userName()
{
    const passwd *user = getpwuid(geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

QString fontFolder() { return {}; }

} // namespace platform
