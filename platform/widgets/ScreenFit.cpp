/*
 * Fits a shown window to the free area of its screen, size first and then position, counting the
 * frame in both.
 */
#include "platform/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

void fitToScreen(QWidget &window, const QSize &wanted)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect inner = window.geometry(), outer = window.frameGeometry();
    const QSize frame = outer.size() - inner.size();
    window.resize(wanted.boundedTo(room.size() - frame));
    // A window's position is its frame's.
    const QSize size = window.size() + frame;
    // QRect::right() is left + width - 1, hence the + 1. In a room 1280 wide starting at 0, a
    // framed width of 1016 allows a left edge up to 264, so 500 becomes 264. The max keeps clamp's
    // bounds in order when the window is larger than the room.
    window.move(std::clamp(outer.left(), room.left(), std::max(room.left(), room.right() + 1 - size.width())),
                std::clamp(outer.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
}

} // namespace platform
