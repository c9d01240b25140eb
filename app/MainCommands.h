#pragma once

#include "platform/widgets/CommandTable.h"

#include <vector>

class TMain;

// The places that word the main window's commands otherwise than its main menu.
enum MainPlace { kRegisterMenu = 1, kSectionMenu, kMenuBar };

// Every command of the main window, run on `main`: its text is its words in the main menu, its
// tip its tool button's hint.
std::vector<platform::Command> mainCommands(TMain &main);
