#pragma once

// A spreadsheet printed as a user prints it: LibreOffice (libreoffice-calc-nogui) makes a PDF of
// it, pdfinfo and pdftotext (poppler-utils) read that back. Each conversion has a LibreOffice
// profile of its own in a temporary folder, so tests side by side never share one.

#include "tests/support/HostPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

inline QString officeProgram() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// The PDF LibreOffice prints of `sheet`, beside it; empty when it made none.
inline QString officePdf(const QString &sheet)
{
    QTemporaryDir profile;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QFileInfo file(sheet);
    p.start(officeProgram(),
            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
             QStringLiteral("--outdir"), file.absolutePath(), file.absoluteFilePath()});
    EXPECT_TRUE(p.waitForFinished(120000)) << "soffice did not finish";
    const QString pdf = file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
    EXPECT_TRUE(QFileInfo::exists(pdf)) << p.readAll().toStdString();
    return QFileInfo::exists(pdf) ? pdf : QString();
}

inline int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The PDF's words, each run of spaces one space.
inline QString pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QChar(0xA0), QLatin1Char(' '))
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

#define SKIP_WITHOUT_OFFICE()                                                                                          \
    SKIP_WITHOUT_HOST_PROGRAM("pdfinfo", "-v");                                                                        \
    if (officeProgram().isEmpty())                                                                                     \
    GTEST_SKIP() << "LibreOffice (soffice, package libreoffice-calc-nogui) is not installed: the spreadsheet's print " \
                    "is not checked"
