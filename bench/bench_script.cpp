// The same three programs in our interpreter and in Lua 5.4, side by side; and Evaluate of a
// short expression, from its text and compiled once. Lua runs as the lua5.4 program, which times its own loop, so that its
// start-up does not count.

#include "platform/script/Script.h"

#include <benchmark/benchmark.h>

#include <QProcess>

namespace {

struct Program
{
    const char *name;
    const char *pascal;
    const char *lua;
};

const Program kPrograms[] = {
    {"Loop1e6", "var i, s: Integer; begin s := 0; for i := 1 to 1000000 do s := (s + i * 3) mod 1000003; end.",
     "local s = 0 for i = 1, 1000000 do s = (s + i * 3) % 1000003 end"},
    {"String1e5", "var i: Integer; s: String; begin s := ''; for i := 1 to 100000 do s := s + 'x'; end.",
     "local s = '' for i = 1, 100000 do s = s .. 'x' end"},
    {"Fib25",
     "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2); end;\n"
     "begin Fib(25); end.",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end fib(25)"},
};

void ours(benchmark::State &state, const Program &p)
{
    platform::script::Script script;
    script.compile(QString::fromLatin1(p.pascal));
    for (auto _ : state)
        script.run();
}

void lua(benchmark::State &state, const Program &p)
{
    // One lua5.4 run per iteration; the program prints its own time in seconds.
    const QString code =
        QStringLiteral("local t = os.clock() %1 io.write(os.clock() - t)").arg(QString::fromLatin1(p.lua));
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("lua5.4"), {QStringLiteral("-e"), code});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("lua5.4 did not run");
            return;
        }
        state.SetIterationTime(process.readAllStandardOutput().toDouble());
    }
}

void evaluate(benchmark::State &state)
{
    platform::script::Script script;
    script.compile(QString());
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(script.evaluate(QStringLiteral("1+0.05*3")));
}

// As the report engine evaluates a text object's expression on every row: compiled once.
void evaluateCompiled(benchmark::State &state)
{
    platform::script::Script script;
    script.compile(QStringLiteral("var Total: Real; Count: Integer; begin Total := 12.5; Count := 4; end."));
    script.run();
    const auto expression = script.compileExpression(QStringLiteral("Total * 1.2 + Count"));
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(script.evaluate(*expression));
}

const bool registered = [] {
    for (const Program &p : kPrograms) {
        benchmark::RegisterBenchmark((std::string("Script/") + p.name).c_str(), ours, p)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Lua/") + p.name).c_str(), lua, p)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Evaluate/10000x", evaluate)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EvaluateCompiled/10000x", evaluateCompiled)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
