#pragma once

// The errors that the platform layers raise. None of them is caught where it arises:
// the application's standard error report shows the text and the program goes on.

#include <QByteArray>
#include <QString>
#include <exception>

namespace platform {

class Error : public std::exception
{
public:
    explicit Error(const QString &message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that does not read as the number or date it must be.
class ConversionError : public Error
{
public:
    // `reason` says in a few words what the text must be ("потрібне ціле число"), for a
    // message that names the place the text was typed in; the message itself when empty.
    explicit ConversionError(const QString &message, const QString &reason = {});
    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

// The store refused an operation, or a dataset was used against its state.
class DatabaseError : public Error
{
public:
    using Error::Error;
};

// A report script failed to compile or to run; line and column are 1-based, 0 when unknown.
class ScriptError : public Error
{
public:
    ScriptError(const QString &message, int line = 0, int column = 0);
    int line() const noexcept { return m_line; }
    int column() const noexcept { return m_column; }

private:
    int m_line;
    int m_column;
};

} // namespace platform
