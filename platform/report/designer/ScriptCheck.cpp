/*
 * Compiles a template's script against a throwaway Script object and turns a thrown error into a
 * ScriptProblem. The engine's names have to be declared before compile(), or a script that uses
 * them would be refused as having unknown identifiers.
 */
#include "platform/report/designer/ScriptCheck.h"

#include "platform/Errors.h"
#include "platform/script/Script.h"

namespace platform::report::design {

namespace {

// The names the engine declares before it compiles a template's script (ReportPreparer).
void declareEngineNames(script::Script &s, const ReportTemplate &report)
{
    for (const ReportVariable &v : report.variables)
        if (!v.name.isEmpty() && !s.isKnown(v.name))
            s.declareVariable(v.name, script::Value());
    for (const char *name : {"Page", "TotalPages"})
        if (!s.isKnown(QLatin1String(name)))
            s.declareVariable(QLatin1String(name), script::Value());
    // Compiling needs the declarations alone, so one handler that returns an empty value serves
    // both functions.
    const auto none = [](const QString &, const std::vector<script::Value> &) { return script::Value(); };
    s.addFunction(QStringLiteral("Function ReportField(DataSet, Field: String): Variant"), none,
                  QStringLiteral("Звіт"));
    s.addFunction(QStringLiteral("Function ReportAggregate(Index: Integer): Variant"), none, QStringLiteral("Звіт"));
}

} // namespace

ScriptProblem checkScript(const ReportTemplate &report)
{
    try {
        script::Script s;
        declareEngineNames(s, report);
        s.compile(report.script);
    } catch (const ScriptError &e) {
        return ScriptProblem{false, e.line(), e.column(), e.message()};
    } catch (const Error &e) {
        return ScriptProblem{false, 0, 0, e.message()};
    }
    return {};
}

std::vector<script::HostFunction> scriptFunctions()
{
    // declareEngineNames is not called here, so ReportField and ReportAggregate are not added to
    // this list.
    script::Script s;
    return s.functions();
}

} // namespace platform::report::design
