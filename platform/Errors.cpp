/*
 * Builds the error objects; the message is also kept as UTF-8 bytes, so that the pointer what()
 * returns lives as long as the error.
 */
#include "platform/Errors.h"

namespace platform {

Error::Error(const QString &message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{}

ConversionError::ConversionError(const QString &message, const QString &reason)
    : Error(message)
    , m_reason(reason.isEmpty() ? message : reason)
{}

ScriptError::ScriptError(const QString &message, int line, int column)
    : Error(message)
    , m_line(line)
    , m_column(column)
{}

} // namespace platform
