#include "platform/widgets/CommandTable.h"

#include "platform/widgets/CommandIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

#include <stdexcept>

namespace platform {

void CommandTable::declare(const std::vector<Command> &commands)
{
    for (const Command &c : commands) {
        if (m_actions.contains(c.name))
            throw std::logic_error("command declared twice: " + c.name.toStdString());
        auto *action = new QAction(c.text, m_window);
        action->setObjectName(c.name);
        action->setShortcut(c.key);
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
        if (c.set)
            QObject::connect(action, &QAction::toggled, m_window, c.set);
        if (c.available)
            m_availability.emplace_back(action, c.available);
        m_window->addAction(action);
        m_actions.insert(c.name, action);
    }
}

QAction *CommandTable::operator[](const QString &name) const
{
    QAction *action = m_actions.value(name);
    if (!action)
        throw std::logic_error("no command named " + name.toStdString());
    return action;
}

void CommandTable::place(QWidget *menuOrBar, const QStringList &names) const
{
    for (const QString &name : names) {
        if (!name.isEmpty()) {
            menuOrBar->addAction((*this)[name]);
            continue;
        }
        // What QMenu's and QToolBar's own addSeparator do.
        auto *separator = new QAction(menuOrBar);
        separator->setSeparator(true);
        menuOrBar->addAction(separator);
    }
}

void CommandTable::makeChoice(const QStringList &names) const
{
    auto *group = new QActionGroup(m_window);
    for (const QString &name : names)
        group->addAction((*this)[name]);
}

void CommandTable::updateAvailable() const
{
    for (const auto &[action, available] : m_availability)
        action->setEnabled(available());
}

} // namespace platform
