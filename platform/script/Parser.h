#pragma once

// Builds the syntax tree of a script, of a single expression, or of a routine heading
// (the declaration texts by which hosts add functions). Throws ScriptError at the first
// mistake, with its position; nesting deeper than the parser's limit is such a mistake.

#include "platform/script/Ast.h"

namespace platform::script {

Program parseProgram(const QString &text, const TypeNames &types);
ExprPtr parseExpression(const QString &text, const TypeNames &types);
Signature parseSignature(const QString &text, const TypeNames &types);

} // namespace platform::script
