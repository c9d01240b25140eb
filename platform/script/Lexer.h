#pragma once

// Splits a script text into tokens. Comments are //, { } and (* *); strings are quoted
// with ' and may be joined with #codes ('a'#13#10). Throws ScriptError with the position
// of an unterminated string or comment and of a character the language does not know.

#include "platform/script/Token.h"

#include <vector>

namespace platform::script {

std::vector<Token> tokenize(const QString &text);

} // namespace platform::script
