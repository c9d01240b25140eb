#pragma once

class QSize;
class QWidget;

namespace platform {

// Gives a shown window the size it wants where its screen's free room allows, no larger than
// that room with its frame, and moves it wholly onto it, so that its buttons at the bottom stay
// in reach; what then does not fit scrolls inside it. One request of each: a window manager that
// keeps windows on the screen would otherwise cut a larger size down where the window stands.
void fitToScreen(QWidget &window, const QSize &wanted);

} // namespace platform
