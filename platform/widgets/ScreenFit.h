#pragma once

class QWidget;

namespace platform {

// Makes a window that grew with what it shows no larger than the free room of its screen, its
// frame included, and moves it wholly onto that room, so that its buttons at the bottom stay in
// reach; what then does not fit scrolls inside it. Call it once the window is shown, when the
// frame the window manager adds is known.
void fitToScreen(QWidget &window);

} // namespace platform
