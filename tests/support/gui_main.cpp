#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // Test discovery runs the binary outside CTest's environment: stay off any display
    // unless one was asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings that windows remember go to a folder of this run, never the user's own; where the
    // native format is the registry (Windows), to a key of this run, removed at its end.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication::setOrganizationName(QStringLiteral("VarnelaTest%1").arg(QApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    for (const QString &application : {QApplication::applicationName(), QStringLiteral("ReportEngine")})
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QApplication::organizationName(), application).clear();
    return failed;
}
