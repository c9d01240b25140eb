#pragma once

// The commands of a window, each declared once as a row: its object name, text, hint,
// shortcut, icon, what it runs and when it can run. Menus and toolbars then list the commands
// by name; a name that no row declares is a mistake in the window's code and stops the window
// from being built, so it cannot ship as a missing or dead menu item.

#include <QHash>
#include <QKeySequence>
#include <QString>

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace platform {

struct Command
{
    QString name; // the action's object name, by which lists and tests find it
    QString text;
    QKeySequence key = {};
    const char *icon = nullptr; // from the program's icon set; a setting may show its tick instead
    std::function<void()> run = {};
    QString tip = {}; // shown with the shortcut; without one the text is the hint
    // When the command can run; always when empty.
    std::function<bool()> available = {};
    // A setting: ticked or not at the start, and what follows each change of its tick.
    std::optional<bool> ticked = {};
    std::function<void(bool)> set = {};
};

class CommandTable
{
public:
    // The commands belong to the window; their shortcuts work anywhere in it.
    explicit CommandTable(QWidget *window)
        : m_window(window)
    {}

    void declare(const std::vector<Command> &commands);
    // The command of that name; throws std::logic_error when no row declares it.
    QAction *operator[](const QString &name) const;
    // Null when no row declares the name.
    QAction *find(const QString &name) const { return m_actions.value(name); }
    // Lists commands, in order, in a menu or toolbar; "" stands for a separator.
    void place(QWidget *menuOrBar, const QStringList &names) const;
    // Settings of which exactly one is ticked at a time.
    void makeChoice(const QStringList &names) const;
    // Turns each command on or off by its own `available`.
    void updateAvailable() const;

private:
    QWidget *m_window;
    QHash<QString, QAction *> m_actions;
    std::vector<std::pair<QAction *, std::function<bool()>>> m_availability;
};

} // namespace platform
