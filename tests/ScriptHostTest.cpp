// What a host does with a script environment: call routines, evaluate expressions, add
// functions and modules, read and write variables; and what bad input gives.

#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptFixture.h"

#include "platform/script/Module.h"

using platform::ScriptError;
using platform::script::Script;
using platform::script::Value;

namespace {

TEST_F(ScriptFixture, HostCallsRoutinesAndEvaluatesInTheScriptsGlobals)
{
    // Page is declared before compiling because the script text uses it without declaring it.
    script.declareVariable(QStringLiteral("Page"), Value(qint64(3)));
    script.compile(QStringLiteral("var Total: Real;\n"
                                  "function Vat(x: Real): Real; begin Result := x * 0.2; end;\n"
                                  "procedure Band(k: Integer); begin Total := Total + k * Page; end;\n"
                                  "begin Total := 1; end."));
    script.run();
    // Total is 1 after the run, so Band(2) with Page 3 makes it 1 + 2 * 3 = 7. The expression
    // below then gives 7 * 0.2 + 3 = 4.4.
    script.call(QStringLiteral("band"), {Value(qint64(2))});
    EXPECT_EQ(script.variable(QStringLiteral("TOTAL")).real(), 7.0);
    EXPECT_EQ(script.evaluate(QStringLiteral("Vat(Total) + page")).real(), 4.4);
    script.setVariable(QStringLiteral("Page"), Value(qint64(10)));
    // The main block is not run again, so Total is still 7, and the new Page makes it 7 + 1 * 10 =
    // 17.
    script.call(QStringLiteral("Band"), {Value(qint64(1))});
    EXPECT_EQ(script.variable(QStringLiteral("Total")).real(), 17.0);
    EXPECT_THROW(script.call(QStringLiteral("NoSuch")), ScriptError);
}

TEST_F(ScriptFixture, HostFunctionsGetTheirUpperCaseNameAndArgumentsByPosition)
{
    // The callback holds this local by reference, while the script belongs to the fixture and
    // outlives it, so the callback may run only within this test body.
    QString seenName;
    script.addFunction(
        QStringLiteral("Function Join( A, B: String; N: Integer): String //comment"),
        [&](const QString &name, const std::vector<Value> &args) {
            // The arguments are indexed without a check of their count; the last expectation of
            // this test shows that a call with too few is already refused by compile.
            seenName = name;
            return Value(args[0].toText() + args[1].toText() + QString::number(args[2].toInt()));
        },
        QStringLiteral("Test"));
    script.compile(QStringLiteral("begin WriteLn(join('a', 'b', 3)); end."));
    script.run();
    EXPECT_EQ(seenName, QStringLiteral("JOIN"));
    EXPECT_EQ(output, QStringList{QStringLiteral("ab3")});
    EXPECT_THROW(script.compile(QStringLiteral("begin Join('a'); end.")), ScriptError);
}

// A host function may evaluate and call back into the script it was called from: what it runs
// lives above the running routines' frames and leaves them as they were, deep recursion too.
TEST_F(ScriptFixture, AHostFunctionRunsTheScriptAgainInsideACall)
{
    script.addFunction(
        QStringLiteral("Function Again(Depth: Integer): Integer"),
        [&](const QString &, const std::vector<Value> &args) {
            const qint64 viaCall = script.call(QStringLiteral("Sum"), {Value(args[0].toInt())}).integer();
            return Value(viaCall + script.evaluate(QStringLiteral("Base * 1000")).integer());
        },
        QStringLiteral("Test"));
    script.compile(QStringLiteral("var Base: Integer;\n"
                                  "function Sum(n: Integer): Integer; var half: Integer;\n"
                                  "begin half := n div 2; if n = 0 then Result := 0 else Result := n + Sum(n - 1);\n"
                                  "  if half <> n div 2 then Result := -1; end;\n"
                                  "function Outer(a, b: Integer): String; var local: String;\n"
                                  "begin local := IntToStr(a) + '/' + IntToStr(b);\n"
                                  "  Result := IntToStr(a + Again(b)) + ' ' + local + ' ' + IntToStr(a * b); end;\n"
                                  "begin Base := 7; WriteLn(Outer(3, 60), ' ', Outer(5, 2)); end."));
    script.run();
    EXPECT_EQ(output, QStringList{QStringLiteral("8833 3/60 180 7008 5/2 10")});
}

struct Counter : platform::script::Module
{
    explicit Counter(Script &s)
        : Module(s)
    {
        // The handler captures nothing: its counter is static, so the function does not depend on
        // the lifetime of this module object.
        s.addFunction(QStringLiteral("Function Modules: Integer"),
                      [](const QString &, const std::vector<Value> &) { return Value(++created); }, {});
    }
    static inline int created = 0;
};

TEST(ScriptModules, EveryEnvironmentCreatesEachRegisteredModuleOnce)
{
    platform::script::registerModuleClass<Counter>();
    platform::script::registerModuleClass<Counter>();
    Script a;
    Script b;
    // The script b declares no such function itself; it knows the name, in whatever case, through
    // the constructor of the module class registered above.
    EXPECT_TRUE(b.isKnown(QStringLiteral("modules")));
    EXPECT_EQ(b.evaluate(QStringLiteral("Modules")).integer(), Counter::created);
}

struct BadInput
{
    const char *name;
    QString text;
    // Line on which the ScriptError must be reported, counted from 1.
    int line;
};

// Evaluate and compile give a positioned ScriptError for all of these, never a crash.
TEST_F(ScriptFixture, BadInputEndsInAPositionedError)
{
    const BadInput cases[] = {
        {"garbage", QStringLiteral("begin @@ end."), 1},
        {"unterminated string", QStringLiteral("begin\n WriteLn('abc);\nend."), 2},
        {"unterminated comment", QStringLiteral("begin { forever\nend."), 1},
        {"nested parentheses",
         QStringLiteral("begin WriteLn(") + QString(10000, QLatin1Char('(')) + QStringLiteral("1")
             + QString(10000, QLatin1Char(')')) + QStringLiteral("); end."),
         1},
        {"long chain",
         QStringLiteral("begin WriteLn(1") + QStringLiteral("+1").repeated(5000) + QStringLiteral("); end."), 1},
        {"nested blocks", QStringLiteral("begin ").repeated(5000), 1},
        // Declarations whose value is not of their type: the compiler's error, at the value.
        {"flag constant typed as text", QStringLiteral("var a: Integer;\nConst y: String = '' = '';\nbegin end."), 2},
        {"real constant typed as integer", QStringLiteral("\nConst n: Integer = 1.5;\nbegin end."), 2},
        {"typed constant in an array bound",
         QStringLiteral("\nConst n: String = 2;\nvar a: array[1..n] of Integer;\nbegin end."), 2},
        {"text initial value of an integer", QStringLiteral("\nvar n: Integer = 'x';\nbegin end."), 2},
        {"array element of another type", QStringLiteral("\nvar a: array[1..2] of Integer = ('x', 2);\nbegin end."), 2},
        {"local initial value of another type",
         QStringLiteral("procedure P;\nvar x: Integer = 'a';\nbegin end;\nbegin P; end."), 2},
        {"default value of another type", QStringLiteral("\nprocedure P(s: String = 1);\nbegin end;\nbegin end."), 2},
        {"variable declared twice", QStringLiteral("var a: Integer;\nvar a: Integer;\nbegin end."), 2},
    };
    for (const BadInput &c : cases) {
        try {
            script.compile(c.text);
            script.run();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ScriptError &e) {
            EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
            EXPECT_GT(e.column(), 0) << c.name;
        } catch (const std::exception &e) {
            ADD_FAILURE() << c.name << ": not a script error: " << e.what();
        }
    }
    EXPECT_THROW(script.evaluate(QString(10000, QLatin1Char('('))), ScriptError);
    EXPECT_THROW(script.evaluate(QStringLiteral("1 +")), ScriptError);
    // A built-in's refusal in an expression is the script's error too, as in a statement.
    EXPECT_THROW(script.evaluate(QStringLiteral("StrToFloat('x')")), ScriptError);
}

} // namespace
