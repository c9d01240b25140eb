// Each script under tests/scripts states its expected output in "// expect: " comments and
// its expected error in one "// error: LINE:COL message" comment.

#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

struct Expectation
{
    QStringList output;
    QString error; // "line:col message", empty when the script must succeed
};

// Output lines keep their order in the script; a second error comment would replace the first.
Expectation expectationsOf(const QString &text)
{
    Expectation e;
    // One space after the colon is dropped and the rest of the line kept: "error: 3:5 Bad" yields
    // "3:5 Bad", and a bare "expect:" yields an empty output line.
    static const QRegularExpression comment(QStringLiteral("//\\s*(expect|error): ?(.*)$"),
                                            QRegularExpression::MultilineOption);
    for (auto it = comment.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String("expect"))
            e.output << m.captured(2);
        else
            e.error = m.captured(2);
    }
    return e;
}

class ScriptFile : public ScriptFixture, public ::testing::WithParamInterface<QString>
{};

TEST_P(ScriptFile, PrintsWhatItsCommentsExpect)
{
    QFile file(QStringLiteral(VARNELA_SCRIPT_DIR "/") + GetParam());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const Expectation expected = expectationsOf(text);
    QString error;
    try {
        script.compile(text);
        script.run();
    } catch (const platform::ScriptError &e) {
        error = QStringLiteral("%1:%2 %3").arg(e.line()).arg(e.column()).arg(e.message());
    }
    // Failing scripts are compared too: what they print before the error must match.
    EXPECT_EQ(output, expected.output);
    // The comment may give just the start of the real message. Any string starts with an empty
    // one, so a script that must succeed needs the exact comparison.
    if (expected.error.isEmpty())
        EXPECT_EQ(error, QString());
    else
        EXPECT_TRUE(error.startsWith(expected.error)) << error.toStdString();
}

QStringList scriptFiles()
{
    return QDir(QStringLiteral(VARNELA_SCRIPT_DIR)).entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name);
}

// GoogleTest names take only letters, digits and underscores, so the .pas ending goes and the rest
// of a script's file name must keep to these.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFile, ::testing::ValuesIn(scriptFiles()), [](const auto &info) {
    return QString(info.param).remove(QStringLiteral(".pas")).toStdString();
});

} // namespace
