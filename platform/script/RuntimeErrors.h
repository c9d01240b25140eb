#pragma once

// Errors that stop a running script. A script's try … except catches the ordinary ones; a
// limit error (too many steps, too deep recursion) passes through every handler, so that a
// runaway script always ends.

#include "platform/Errors.h"

namespace platform::script {

class LimitError : public ScriptError
{
public:
    using ScriptError::ScriptError;
};

// The error of `raise`, and any error a handler caught and raised again.
class RaisedError : public ScriptError
{
public:
    using ScriptError::ScriptError;
};

} // namespace platform::script
