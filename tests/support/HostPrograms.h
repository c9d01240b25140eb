#pragma once

// Programs of the machine the tests run on that read the program's files back (pdftotext for
// PDF, python3 with openpyxl for XLSX). A Windows build tested under Wine cannot start them:
// a test that needs one skips there and says so.

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// Wine starts a Linux program given by its path, but what it writes never arrives: a program
// serves only when it tells its version.
inline bool canStartHostProgram(const QString &program, const QString &versionOption)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {versionOption});
    return p.waitForStarted(30000) && p.waitForFinished(30000) && !p.readAll().trimmed().isEmpty();
}

#define SKIP_WITHOUT_HOST_PROGRAM(program, versionOption)                                                              \
    if (canStartHostProgram(QStringLiteral(program), QStringLiteral(versionOption))) {                                 \
    } else                                                                                                             \
        GTEST_SKIP() << program                                                                                        \
                     << " cannot be started here (under Wine the machine's own programs cannot): "                     \
                        "its check runs on Linux"
