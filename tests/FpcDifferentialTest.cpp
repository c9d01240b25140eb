// Each program under tests/fpc is compiled with Free Pascal (in its Delphi mode) and run; our interpreter must
// print the same lines.

#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class FpcProgram : public ScriptFixture, public ::testing::WithParamInterface<QString>
{
protected:
    // Free Pascal's short date format, d/m/y with "-" between; the programs that print dates
    // include four_digit_years.inc for the four-digit years the program always writes.
    FpcProgram() { platform::setShortDateFormat(QStringLiteral("d-M-yyyy")); }
};

QString fpcOutput(const QString &source)
{
    QTemporaryDir dir;
    QProcess fpc;
    fpc.setWorkingDirectory(dir.path());
    fpc.start(QStringLiteral("fpc"),
              {QStringLiteral("-v0"), QStringLiteral("-Mdelphi"), QStringLiteral("-FE") + dir.path(),
               QStringLiteral("-o") + dir.filePath(QStringLiteral("program")), source});
    if (!fpc.waitForFinished(120000) || fpc.exitCode() != 0)
        return QStringLiteral("fpc failed: ") + QString::fromUtf8(fpc.readAllStandardOutput());
    QProcess run;
    run.start(dir.filePath(QStringLiteral("program")), {});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

TEST_P(FpcProgram, PrintsWhatFreePascalPrints)
{
    if (QStandardPaths::findExecutable(QStringLiteral("fpc")).isEmpty())
        GTEST_SKIP() << "fpc is not installed (scripts/test.sh installs it)";
    const QString path = QStringLiteral(VARNELA_FPC_DIR "/") + GetParam();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    try {
        script.compile(QString::fromUtf8(file.readAll()));
        script.run();
    } catch (const platform::ScriptError &e) {
        output << QStringLiteral("error %1:%2 %3").arg(e.line()).arg(e.column()).arg(e.message());
    }
    const QString expected = fpcOutput(path);
    EXPECT_EQ(output.join(QLatin1Char('\n')) + QLatin1Char('\n'), expected);
}

INSTANTIATE_TEST_SUITE_P(Corpus, FpcProgram,
                         ::testing::ValuesIn(QDir(QStringLiteral(VARNELA_FPC_DIR))
                                                 .entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name)),
                         [](const auto &info) {
                             return QString(info.param).remove(QStringLiteral(".pas")).toStdString();
                         });

} // namespace
