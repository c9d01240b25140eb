#pragma once

// The standard library every script sees: conversions, texts, numbers, dates, output.

#include "platform/script/Value.h"

#include <vector>

namespace platform::script {

class Interpreter;

struct Builtin
{
    const char *name; // upper case
    int minArgs;
    int maxArgs;
    unsigned varArgs; // bit i: argument i is a var parameter, written back after the call
    Value (*run)(Interpreter &, std::vector<Value> &args);
};

// -1 when no built-in function has that upper-case name.
int findBuiltin(const QString &name);
const Builtin &builtin(int index);

} // namespace platform::script
