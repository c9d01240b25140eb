#pragma once

// The application's standard error report: an error that escapes a command is shown in an
// error box and the program goes on.

#include <QApplication>

#include <exception>
#include <functional>

namespace platform {

void reportError(const std::exception &error);

// Runs a command with the busy pointer; an error it raises is reported, not passed on. False
// when one was.
bool guarded(const std::function<void()> &command);
// The command, run guarded each time it is called: what a menu item or a button runs.
std::function<void()> guardedCommand(std::function<void()> command);

// The last line of defence for anything that escapes an event handler.
class Application : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace platform
