/*
 * Catches std::exception at two levels, around a single command and around Qt's event delivery,
 * and shows both in the same error box. Other exception types pass through.
 */
#include "platform/widgets/ErrorReport.h"

#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/Dialogs.h"

namespace platform {

void reportError(const std::exception &error) { Dialogs::error(nullptr, QString::fromUtf8(error.what())); }

bool guarded(const std::function<void()> &command)
{
    try {
        const BusyCursor busy; // taken back before the error's box
        command();
        return true;
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
}

std::function<void()> guardedCommand(std::function<void()> command)
{
    return [command = std::move(command)] { guarded(command); };
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportError(e);
        // The throw left no result from the receiver, so the event is returned as not handled.
        return false;
    }
}

} // namespace platform
