#pragma once

class QWidget;

namespace platform {

// Gives every item of a menu bar or menu, and of the menus under it, an Alt letter of its own:
// the first letter of one of its words that the menu has not yet given, else any such letter.
// Items that name their letter ("&Файл") keep it.
void giveMnemonics(QWidget *menuOrBar);

} // namespace platform
