/*
 * Slips a filter in front of Qt's message handler: one warning is dropped, the rest go to the
 * handler that was installed before.
 */
#include "platform/system/QtNotes.h"

#include <QString>
#include <QtGlobal>

namespace platform {

namespace {

QtMessageHandler g_next = nullptr;

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    g_next(type, context, message);
}

} // namespace

// Meant for a single call: a second would get passOn back as the previous handler, and it would
// then call itself without end.
void passOverMissingRuntimeFolder() { g_next = qInstallMessageHandler(passOn); }

} // namespace platform
