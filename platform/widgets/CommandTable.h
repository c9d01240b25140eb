#pragma once

// The commands of a window, each declared once as a row: its object name, words, hint,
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
    QString name;      // the action's object name, by which lists and tests find it
    QString text = {}; // its words in menus; a command without them stands in none
    QKeySequence key = {};
    const char *icon = nullptr; // from the program's icon set; a setting may show its tick instead
    std::function<void()> run = {};
    QString tip = {}; // shown with the shortcut; without one the text is the hint
    // When the command can run; always when empty.
    std::function<bool()> available = {};
    // A setting: ticked or not at the start, and what follows each change of its tick.
    std::optional<bool> ticked = {};
    std::function<void(bool)> set = {};
    QString button = {}; // its tool button's object name
    // Its words in the places that word it otherwise than `text`, by the number the window gives
    // each place (see CommandTable::place).
    QHash<int, QString> words = {};
};

class CommandTable
{
public:
    // The commands belong to the window; their shortcuts work anywhere in it, or only while it
    // has the focus when `keys` is Qt::WidgetShortcut.
    explicit CommandTable(QWidget *window, Qt::ShortcutContext keys = Qt::WindowShortcut)
        : m_window(window)
        , m_keys(keys)
    {}

    void declare(const std::vector<Command> &commands);
    // The command of that name; throws std::logic_error when no row declares it.
    QAction *operator[](const QString &name) const;
    // Null when no row declares the name.
    QAction *find(const QString &name) const;
    // Lists commands, in order, in a menu or toolbar; "" stands for a separator.
    void place(QWidget *menuOrBar, const QStringList &names) const;
    // Lists commands in a place that words them by its number `place`, or else by their text.
    // Each gets an item of its own there that runs it. In a context menu the item shows the
    // key, which it takes only while the menu is open; on a bar it shows its words alone.
    void place(QWidget *menuOrBar, const QStringList &names, int place) const;
    // Settings of which exactly one is ticked at a time.
    void makeChoice(const QStringList &names) const;
    // Turns each command on or off by its own `available`.
    void updateAvailable() const;

private:
    struct Declared
    {
        QAction *action;
        QString button;
        QHash<int, QString> words;
    };
    const Declared &declared(const QString &name) const;

    QWidget *m_window;
    Qt::ShortcutContext m_keys;
    QHash<QString, Declared> m_commands;
    std::vector<std::pair<QAction *, std::function<bool()>>> m_availability;
};

} // namespace platform
