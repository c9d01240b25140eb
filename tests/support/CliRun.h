#pragma once

// Runs varnela-cli in a folder, as a system without a locale would (the program then writes
// numbers the Ukrainian way), and keeps what it said.

#include <QProcess>
#include <QString>
#include <QStringList>

// What a program wrote, with Windows' CR LF line ends read as LF.
inline QString programText(const QByteArray &bytes) { return QString::fromUtf8(bytes).remove(QLatin1Char('\r')); }

struct CliRun
{
    int code;
    QString out;
    QString err;
};

inline CliRun cli(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VARNELA_CLI), args);
    p.waitForFinished(120000);
    return {p.exitCode(), programText(p.readAllStandardOutput()), programText(p.readAllStandardError())};
}
