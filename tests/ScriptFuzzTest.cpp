// A bounded, seeded mutation fuzz of the lexer, parser and interpreter: mutated versions of
// the test scripts must end normally or in a ScriptError, never crash, hang or throw
// anything else. The sanitizers of the test build catch memory faults.

#include "tests/support/ScriptFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <random>

namespace {

// clang-format off
const char *const kFragments[] = {"begin", "end", ";", "(", ")", "[", "]", "'", "{", "(*", ":=", "..", "div", "0",
                                  "-", "var x: Integer;", "while True do", "Exit", "raise", "try", "except",
                                  "finally", "case", "of", "array[1..2] of", "SetLength(", "Format(", "9999999999999"};
// clang-format on

TEST(ScriptFuzz, MutatedScriptsEndInResultsOrScriptErrors)
{
    QStringList seeds;
    for (const QString &name : QDir(QStringLiteral(VARNELA_SCRIPT_DIR)).entryList({QStringLiteral("*.pas")})) {
        QFile f(QStringLiteral(VARNELA_SCRIPT_DIR "/") + name);
        if (f.open(QIODevice::ReadOnly))
            seeds << QString::fromUtf8(f.readAll());
    }
    ASSERT_FALSE(seeds.isEmpty());
    std::mt19937 random(20261215);
    QElapsedTimer timer;
    timer.start();
    int runs = 0;
    while (timer.elapsed() < 3000 && runs < 20000) {
        QString text = seeds[random() % seeds.size()];
        const int mutations = 1 + int(random() % 4);
        for (int m = 0; m < mutations && !text.isEmpty(); ++m) {
            const qsizetype at = qsizetype(random() % quint32(text.size()));
            switch (random() % 3) {
            case 0: text.remove(at, 1 + qsizetype(random() % 8)); break;
            case 1: text.insert(at, QString::fromLatin1(kFragments[random() % std::size(kFragments)])); break;
            default: text[at] = QChar(char16_t(32 + random() % 95)); break;
            }
        }
        platform::script::Script script;
        script.setStepLimit(20000);
        try {
            script.compile(text);
            script.run();
        } catch (const platform::ScriptError &) {
        }
        ++runs;
    }
    EXPECT_GT(runs, 50);
}

} // namespace
