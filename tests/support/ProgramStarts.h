#pragma once

// The real program started headless in a working folder of the test's own, as a user starts
// it, and its run log read back.

#include "platform/system/Cp1251.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class ProgramStarts : public ::testing::Test
{
protected:
    ~ProgramStarts() override
    {
        for (QProcess *p : {&first, &second, &third}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(30000);
            }
        }
    }

    void start(QProcess &p)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(VARNELA_APP), {});
        ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
    }

    QString log() const
    {
        QFile f(dir.filePath(QStringLiteral("smeta.log")));
        return f.open(QIODevice::ReadOnly) ? platform::fromCp1251(f.readAll()) : QString();
    }

    // Waits until the run log tells the end of `starts` starts, however each ended; false when
    // a copy ended first.
    bool waitForStarts(QProcess &p, int starts)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 180000) {
            if (log().count(QStringLiteral("Запуск программы ")) >= starts)
                return true;
            if (p.state() == QProcess::NotRunning || p.waitForFinished(100))
                return false;
        }
        return false;
    }

    // A start from nothing to its end, after which the program is stopped as a crash would.
    void startAndStop(QProcess &p, int starts)
    {
        start(p);
        ASSERT_TRUE(waitForStarts(p, starts)) << log().toStdString() << p.readAllStandardError().toStdString();
        p.kill();
        p.waitForFinished(30000);
    }

    QTemporaryDir dir;
    QProcess first, second, third;
};
