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

// An error a script can catch by its class (`on E: EConvertError do`): the error of `raise`,
// and the division, conversion and database errors the script runs into. Other errors are
// of the class Exception.
class RaisedError : public ScriptError
{
public:
    RaisedError(const QString &className, const QString &message, int line = 0, int column = 0)
        : ScriptError(message, line, column)
        , m_className(className)
    {}
    const QString &className() const noexcept { return m_className; }

private:
    QString m_className;
};

// The exception classes scripts know, as spelled; empty for another name (any letter case).
QString exceptionClass(const QString &name);
// True when the class `name` is `ancestor` or derives from it.
bool inheritsFrom(const QString &name, const QString &ancestor);

} // namespace platform::script
