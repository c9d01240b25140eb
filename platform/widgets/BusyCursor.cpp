#include "platform/widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {

// The busy pointers this program set and has not taken back: commands nest (a command's
// modal window runs commands of its own).
int g_shown = 0;

bool onScreen() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

} // namespace

BusyCursor::BusyCursor()
{
    if (!onScreen())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++g_shown;
}

BusyCursor::~BusyCursor()
{
    if (!onScreen() || g_shown == 0)
        return;
    QGuiApplication::restoreOverrideCursor();
    --g_shown;
}

UsersTurn::UsersTurn()
    : m_paused(g_shown)
{
    for (; g_shown > 0; --g_shown)
        QGuiApplication::restoreOverrideCursor();
}

UsersTurn::~UsersTurn()
{
    for (; g_shown < m_paused; ++g_shown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

} // namespace platform
