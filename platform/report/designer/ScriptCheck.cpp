/*
 * Compiles a template's script and the expressions in its text objects without running them, and
 * turns thrown errors into a ScriptProblem with a place. An ExpressionCheck compiles the script
 * once in its constructor and keeps it for the expressions of one page. A text is split into
 * parts, each expression is translated into script notation and compiled, and an error's column is
 * carried back in steps: translated text, typed expression, whole text. The scan over a template
 * builds one such check per page and stops at the first problem.
 */
#include "platform/report/designer/ScriptCheck.h"

#include "platform/Errors.h"
#include "platform/report/TemplateExpression.h"
#include "platform/script/Parser.h"
#include "platform/script/Script.h"

#include <QRegularExpression>

namespace platform::report::design {

namespace {

// The names the engine declares before it compiles a template's script (ReportPreparer).
void declareEngineNames(script::Script &s, const ReportTemplate &report)
{
    // The isKnown guard keeps a name from being declared twice, so a report variable called Page
    // stays and the loop below skips its own Page. The values stay empty because compiling needs
    // only the names.
    for (const ReportVariable &v : report.variables)
        if (!v.name.isEmpty() && !s.isKnown(v.name))
            s.declareVariable(v.name, script::Value());
    for (const char *name : {"Page", "TotalPages"})
        if (!s.isKnown(QLatin1String(name)))
            s.declareVariable(QLatin1String(name), script::Value());
    const auto none = [](const QString &, const std::vector<script::Value> &) { return script::Value(); };
    s.addFunction(QStringLiteral("Function ReportField(DataSet, Field: String): Variant"), none,
                  QStringLiteral("Звіт"));
    s.addFunction(QStringLiteral("Function ReportAggregate(Index: Integer): Variant"), none, QStringLiteral("Звіт"));
}

// Where the compiler's column in the translated text lies in the typed text: the longest
// typed prefix whose own translation starts the translated text and ends before the column.
// A mistake inside a field or an aggregate is put at its start.
int typedColumn(const QString &typed, const QString &translated, int column, const QSet<QString> &dataBands)
{
    const TemplateExpression translator(dataBands);
    // Where translation leaves the text as it is, column 5 accepts prefixes of up to 4 characters
    // and gives 5. The loop goes on after a mismatch, because a prefix that cuts a field in half
    // may not match while a longer one does; with no match the result is column 1.
    int best = 0;
    for (qsizetype p = 1; p <= typed.size(); ++p) {
        std::vector<Aggregate> none;
        const QString prefix = translator.translate(typed.left(p), none);
        if (prefix.size() < column && translated.startsWith(prefix))
            best = int(p);
    }
    return best + 1;
}

// A field written without its angle brackets, as a reader might copy it from a caption.
QString fieldHint(const QString &typed)
{
    // The lookbehind refuses a name that follows < or starts inside a word, so frxCost."Cust_Name"
    // matches, with both names captured, and <frxCost."Cust_Name"> does not.
    static const QRegularExpression bare(QStringLiteral(R"re((?<![<\w])([A-Za-z_]\w*)\."([^"]*)"(?!>))re"));
    const QRegularExpressionMatch m = bare.match(typed);
    if (!m.hasMatch())
        return {};
    return QStringLiteral("Поле набору даних пишуть у кутових дужках: <%1.\"%2\">.").arg(m.captured(1), m.captured(2));
}

// The names of the page's data bands, in lower case: an aggregate's last argument names one.
QStringList dataBandNames(const ReportTemplate &report, int page)
{
    QStringList out;
    if (page >= 0 && page < report.pages.size())
        for (const ReportBand &band : report.pages[page].bands)
            if (band.kind == BandKind::MasterData || band.kind == BandKind::DetailData)
                out << band.name.toLower();
    return out;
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

QStringList ExpressionCheck::basis(const ReportTemplate &report, int page)
{
    // Variable A with band b gives script, A, empty, b, while variables A and b without bands give
    // script, A, b, empty, so the lists differ. Variable values are left out since only the names
    // affect compiling.
    QStringList out{report.script};
    for (const ReportVariable &v : report.variables)
        out << v.name;
    out << QString() << dataBandNames(report, page); // an empty line between variables and bands
    return out;
}

ExpressionCheck::ExpressionCheck(const ReportTemplate &report, int page)
    : m_basis(basis(report, page))
{
    for (const QString &band : dataBandNames(report, page))
        m_dataBands << band;
    try {
        auto s = std::make_unique<script::Script>();
        declareEngineNames(*s, report);
        s->compile(report.script);
        // Moved only after a successful compile, so an error leaves m_script null and compile()
        // falls back to parsing.
        m_script = std::move(s);
    } catch (const Error &) {
    }
}

// Defined here, where script::Script is complete, as unique_ptr needs for deletion.
ExpressionCheck::~ExpressionCheck() = default;

ScriptProblem ExpressionCheck::compile(const QString &translated)
{
    try {
        if (m_script)
            m_script->compileExpression(translated);
        else
            script::parseExpression(translated, script::TypeNames());
    } catch (const ScriptError &e) {
        return ScriptProblem{false, e.line(), e.column(), e.message()};
    } catch (const Error &e) {
        return ScriptProblem{false, 0, 0, e.message()};
    }
    return {};
}

ScriptProblem ExpressionCheck::expression(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return ScriptProblem{false, 1, 1, QStringLiteral("Порожній вираз")};
    std::vector<Aggregate> aggregates;
    const QString translated = TemplateExpression(m_dataBands).translate(typed, aggregates);
    ScriptProblem problem = compile(translated);
    // An aggregate's own expression is compiled apart, as printing does; its mistake is put
    // at the aggregate's call.
    for (std::size_t i = 0; problem.ok && i < aggregates.size(); ++i)
        if (!aggregates[i].expression.isEmpty()) {
            problem = compile(aggregates[i].expression);
            // The column just found counts in the aggregate's own expression, so it is replaced by
            // the place of its call: index 4 gives column 5. A call that is not found gives 0,
            // which becomes 1 below.
            if (!problem.ok)
                problem.column = int(translated.indexOf(QStringLiteral("ReportAggregate(%1)").arg(i))) + 1;
        }
    if (problem.ok)
        return problem;
    problem.line = 1;
    problem.column = problem.column > 0 ? typedColumn(typed, translated, problem.column, m_dataBands) : 1;
    if (const QString hint = fieldHint(typed); !hint.isEmpty())
        problem.message = QStringLiteral("%1. %2").arg(problem.message, hint);
    return problem;
}

ScriptProblem ExpressionCheck::text(const QString &text)
{
    qsizetype from = 0;
    for (const TextPart &part : splitText(text)) {
        const QString written = part.expression ? QLatin1Char('[') + part.text + QLatin1Char(']') : part.text;
        const qsizetype at = text.indexOf(written, from);
        // Moving past each part, plain ones included, finds repeated expressions at their own
        // places: in [a] [a] the second is searched from 4.
        from = at + written.size();
        if (!part.expression)
            continue;
        ScriptProblem problem = expression(part.text);
        if (problem.ok)
            continue;
        const qsizetype where = at + 1 + problem.column - 1; // past the opening bracket
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), where - 1) + 1;
        problem.line = int(text.left(where).count(QLatin1Char('\n'))) + 1;
        problem.column = int(where - lineStart) + 1;
        return problem;
    }
    return {};
}

ObjectProblem firstExpressionProblem(const ReportTemplate &report)
{
    for (int p = 0; p < report.pages.size(); ++p) {
        // Made anew for each page, because the data bands that an aggregate may name differ by
        // page.
        ExpressionCheck check(report, p);
        const QList<ReportBand> &bands = report.pages[p].bands;
        for (int b = 0; b < bands.size(); ++b)
            for (int o = 0; o < bands[b].objects.size(); ++o)
                if (const ReportObject &object = bands[b].objects[o]; object.kind == ObjectKind::Text)
                    if (ScriptProblem problem = check.text(object.text); !problem.ok)
                        return ObjectProblem{p, b, o, problem};
    }
    return {};
}

std::vector<script::HostFunction> scriptFunctions()
{
    script::Script s;
    return s.functions();
}

} // namespace platform::report::design
