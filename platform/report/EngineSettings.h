#pragma once

// The report engine's own settings store, per user and apart from the program's settings:
// the preview (and the designer) remember their choices there between runs. On Windows it is
// the registry, under the program's own key (HKEY_CURRENT_USER\Software\Varnela\ReportEngine).

#include <QCoreApplication>
#include <QSettings>

namespace platform::report {

class EngineSettings : public QSettings
{
public:
    explicit EngineSettings(const QString &group)
        : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                    QCoreApplication::organizationName().isEmpty() ? QStringLiteral("Varnela")
                                                                   : QCoreApplication::organizationName(),
                    QStringLiteral("ReportEngine"))
    {
        beginGroup(group);
    }
};

} // namespace platform::report
