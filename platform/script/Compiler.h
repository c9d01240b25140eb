#pragma once

// Turns a resolved tree into register code (Bytecode.h). What the tree cannot be run as (an
// unbound name, "in" without a set) becomes an instruction that fails when it is reached, so a
// script errs where and when it always did.

#include "platform/script/Bytecode.h"

namespace platform::script {

// The globals' chunk sets the script's declared globals, which follow the host's `hostSlots`.
Bytecode compileProgram(const Program &program, size_t hostSlots);
// An expression over the globals, which may call the program's routines; its value is left in
// register 0.
Chunk compileExpression(const Program &program, const Expr &expr);

} // namespace platform::script
