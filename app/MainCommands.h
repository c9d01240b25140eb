#pragma once

#include <QKeyCombination>

#include <span>
#include <string_view>

class TMain;

// One command of the main window: what it runs, and each place that shows it with the words it
// shows there. A place whose words are missing does not hold the command.
struct MainCommand
{
    const char *handler;
    void (TMain::*run)();
    const char *icon;
    QKeyCombination shortcut;
    const char *button;        // the toolbar button's name,
    const char *hint;          // and its hint
    const char *menuWords;     // the main menu
    const char *registerWords; // the register's context menu
    const char *sectionWords;  // the section grid's context menu
};

std::span<const MainCommand> mainCommands();

// The command of that handler; a name no command has is a fault of the program, thrown at once.
const MainCommand &mainCommand(std::string_view handler);
