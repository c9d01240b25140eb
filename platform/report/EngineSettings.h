#pragma once

// The report engine's own settings store, per user and apart from the program's settings:
// the preview (and the designer) remember their choices there between runs.

#include <QSettings>

namespace platform::report {

class EngineSettings : public QSettings
{
public:
    explicit EngineSettings(const QString &group)
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Varnela"),
                    QStringLiteral("ReportEngine"))
    {
        beginGroup(group);
    }
};

} // namespace platform::report
