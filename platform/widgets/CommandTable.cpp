/*
 * Turns rows of command descriptions into actions owned by the window and lists them in menus and
 * toolbars by name. Rows have to be declared before they are placed or grouped, since a name is
 * looked up at that moment and an unknown one throws. One action per command holds the enabled
 * state, the tick and the shortcut; the items that word a command differently only mirror that
 * action and trigger it.
 */
#include "platform/widgets/CommandTable.h"

#include "platform/widgets/CommandIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include <stdexcept>

namespace platform {

namespace {

// What QMenu's and QToolBar's own addSeparator do.
void addSeparator(QWidget *menuOrBar)
{
    auto *separator = new QAction(menuOrBar);
    separator->setSeparator(true);
    menuOrBar->addAction(separator);
}

} // namespace

void CommandTable::declare(const std::vector<Command> &commands)
{
    for (const Command &c : commands) {
        // The throw comes before anything is made for this row, but the rows ahead of it stay
        // declared.
        if (m_commands.contains(c.name))
            throw std::logic_error("command declared twice: " + c.name.toStdString());
        auto *action = new QAction(c.text, m_window);
        action->setObjectName(c.name);
        action->setShortcut(c.key);
        action->setShortcutContext(m_keys);
        if (c.icon)
            action->setIcon(commandIcon(c.icon));
        if (!c.tip.isEmpty()) {
            const QString key = c.key.toString(QKeySequence::NativeText);
            action->setToolTip(key.isEmpty() ? c.tip : QStringLiteral("%1 (%2)").arg(c.tip, key));
        }
        if (c.run)
            QObject::connect(action, &QAction::triggered, m_window, c.run);
        if (c.ticked) {
            action->setCheckable(true);
            action->setChecked(*c.ticked);
        }
        // Connected after the starting tick is set, so that building the window does not call
        // `set`; only later changes do.
        if (c.set)
            QObject::connect(action, &QAction::toggled, m_window, c.set);
        // The condition is only stored here: the action stays enabled until updateAvailable first
        // asks it.
        if (c.available)
            m_availability.emplace_back(action, c.available);
        // The window itself holds the action, so its shortcut works even when no menu or toolbar
        // lists the command.
        m_window->addAction(action);
        m_commands.insert(c.name, {action, c.button, c.words});
    }
}

const CommandTable::Declared &CommandTable::declared(const QString &name) const
{
    const auto found = m_commands.find(name);
    if (found == m_commands.end())
        throw std::logic_error("no command named " + name.toStdString());
    return *found;
}

QAction *CommandTable::operator[](const QString &name) const { return declared(name).action; }

QAction *CommandTable::find(const QString &name) const
{
    const auto found = m_commands.find(name);
    return found == m_commands.end() ? nullptr : found->action;
}

void CommandTable::place(QWidget *menuOrBar, const QStringList &names) const
{
    auto *toolBar = qobject_cast<QToolBar *>(menuOrBar);
    for (const QString &name : names) {
        if (name.isEmpty()) {
            addSeparator(menuOrBar);
            continue;
        }
        const Declared &c = declared(name);
        // A toolbar can show an icon alone, but a menu item without text would be a blank line.
        if (!toolBar && c.action->text().isEmpty())
            throw std::logic_error(name.toStdString() + " has no words to stand in a menu");
        menuOrBar->addAction(c.action);
        // The toolbar makes the button while adding the action, so the button can be named only
        // afterwards.
        if (toolBar && !c.button.isEmpty())
            toolBar->widgetForAction(c.action)->setObjectName(c.button);
    }
}

void CommandTable::place(QWidget *menuOrBar, const QStringList &names, int place) const
{
    const bool menu = qobject_cast<QMenu *>(menuOrBar);
    for (const QString &name : names) {
        if (name.isEmpty()) {
            addSeparator(menuOrBar);
            continue;
        }
        const Declared &c = declared(name);
        // With words {2: "Copy row"}, place 2 shows "Copy row" and place 3 falls back to the
        // action's text.
        const QString words = c.words.value(place, c.action->text());
        if (words.isEmpty())
            throw std::logic_error(name.toStdString() + " has no words for that place");
        auto *item = new QAction(words, m_window);
        item->setObjectName(name);
        // The command's own action holds the key in the window: a second one there would leave
        // the key to neither. A context menu's keys act only while it is open.
        if (menu) {
            item->setIcon(c.action->icon());
            item->setShortcut(c.action->shortcut());
        }
        // The present state is copied first, because enabledChanged tells only of later changes.
        item->setEnabled(c.action->isEnabled());
        QObject::connect(c.action, &QAction::enabledChanged, item, &QAction::setEnabled);
        // Triggering the command's own action, not its `run`, also flips the tick of a setting.
        QObject::connect(item, &QAction::triggered, c.action, &QAction::trigger);
        menuOrBar->addAction(item);
    }
}

void CommandTable::makeChoice(const QStringList &names) const
{
    // An action group is exclusive by default: ticking one action unticks the one before, and
    // `set` is called for both.
    auto *group = new QActionGroup(m_window);
    for (const QString &name : names)
        group->addAction((*this)[name]);
}

// Commands declared without a condition are not in this list and keep their state. Items placed
// with words of their own follow through enabledChanged.
void CommandTable::updateAvailable() const
{
    for (const auto &[action, available] : m_availability)
        action->setEnabled(available());
}

} // namespace platform
