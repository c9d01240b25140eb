#pragma once

class QMenuBar;

namespace platform {

// While one of the bar's menus is open, Left and Right go on to the next menu, stepping over
// the items of the bar that are commands themselves: they would only close the menu and leave
// the keyboard nowhere. Such items still run by a click, by their Alt letter, and by Enter when
// the bar is walked with no menu open.
void walkMenusOnly(QMenuBar *bar);

} // namespace platform
