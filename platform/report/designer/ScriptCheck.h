#pragma once

// Compiles a template's script the way the report engine does before it prepares the
// report (the report's variables, Page and TotalPages, the engine's own functions and every
// registered module), without running it: the designer's "check" and its save. Expressions
// are compiled as printing compiles them, so the designer refuses what printing would.

#include "platform/report/ReportTemplate.h"
#include "platform/script/HostFunction.h"

#include <QSet>

#include <memory>
#include <vector>

namespace platform::script {
class Script;
}

namespace platform::report::design {

struct ScriptProblem
{
    bool ok = true;
    int line = 0;   // 1-based; 0 when unknown
    int column = 0; // 1-based
    QString message;
};

ScriptProblem checkScript(const ReportTemplate &report);

// The expressions of one page of a template, checked against its script. While the script
// itself does not compile, an expression is checked for its form alone, so a broken script
// does not lock the expressions that use its names.
class ExpressionCheck
{
public:
    ExpressionCheck(const ReportTemplate &report, int page);
    ~ExpressionCheck();

    // Whether it still checks as printing would: the same script, variables and data bands.
    bool isFor(const ReportTemplate &report, int page) const { return m_basis == basis(report, page); }

    // One expression as typed, with its template fields (<frxCost."Cust_Name">) and
    // aggregates; the column counts in the typed text.
    ScriptProblem expression(const QString &typed);
    // The first [expression] of a text that does not compile; line and column in the text.
    ScriptProblem text(const QString &text);

private:
    static QStringList basis(const ReportTemplate &report, int page);
    ScriptProblem compile(const QString &translated);

    QStringList m_basis;

    std::unique_ptr<script::Script> m_script; // null while the template's script has an error
    QSet<QString> m_dataBands;
};

// A text object whose expression does not compile, by its place in the template.
struct ObjectProblem
{
    int page = -1; // -1: every expression compiles
    int band = -1;
    int object = -1;
    ScriptProblem problem; // line and column in the object's text
};

// The first such object, page by page, band by band, as printing would meet it.
ObjectProblem firstExpressionProblem(const ReportTemplate &report);

// The functions every template's script sees through the registered modules, in
// registration order, with their categories and declaration texts.
std::vector<script::HostFunction> scriptFunctions();

} // namespace platform::report::design
