#pragma once

// Compiles a template's script the way the report engine does before it prepares the
// report (the report's variables, Page and TotalPages, the engine's own functions and every
// registered module), without running it: the designer's "check" and its save.

#include "platform/report/ReportTemplate.h"
#include "platform/script/HostFunction.h"

#include <vector>

namespace platform::report::design {

struct ScriptProblem
{
    bool ok = true;
    int line = 0;   // 1-based; 0 when unknown
    int column = 0; // 1-based
    QString message;
};

ScriptProblem checkScript(const ReportTemplate &report);

// The functions every template's script sees through the registered modules, in
// registration order, with their categories and declaration texts.
std::vector<script::HostFunction> scriptFunctions();

} // namespace platform::report::design
