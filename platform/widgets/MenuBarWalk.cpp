/*
 * Filters the key presses a menu bar receives while one of its menus is open, and moves Left or
 * Right straight to the next item with a usable menu. Other keys go on to the bar's own handling.
 */
#include "platform/widgets/MenuBarWalk.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace platform {

namespace {

bool opensMenu(const QAction *action)
{
    return action->menu() && action->isVisible() && action->isEnabled() && !action->isSeparator();
}

// An open menu hands the bar the Left and Right it does not use itself.
class MenuBarWalk : public QObject
{
public:
    explicit MenuBarWalk(QMenuBar *bar)
        : QObject(bar)
        , m_bar(bar)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_bar || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) || key->modifiers() != Qt::NoModifier)
            return false;
        QAction *current = m_bar->activeAction();
        if (!current || !current->menu() || !current->menu()->isVisible())
            return false;
        const QList<QAction *> items = m_bar->actions();
        const qsizetype count = items.size();
        // In a right-to-left bar the keys swap: Right gives true != true, so -1.
        const int step = (key->key() == Qt::Key_Right) != m_bar->isRightToLeft() ? 1 : -1;
        qsizetype at = items.indexOf(current);
        // Stops short of the current item; with no other menu to go to, the key stays with the
        // bar.
        for (qsizetype tried = 1; tried < count; ++tried) {
            // Adding count keeps the index from going negative: with 5 items, back from 0 is (-1 +
            // 5) % 5 = 4.
            at = ((at + step) % count + count) % count;
            QAction *next = items[at];
            if (!opensMenu(next))
                continue;
            m_bar->setActiveAction(next);
            // As the bar's own walk does, the menu opens on its first item.
            for (QAction *item : next->menu()->actions()) {
                if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                    next->menu()->setActiveAction(item);
                    break;
                }
            }
            return true;
        }
        return false;
    }

private:
    QMenuBar *m_bar;
};

} // namespace

// The bar is the filter's parent and deletes it.
void walkMenusOnly(QMenuBar *bar) { bar->installEventFilter(new MenuBarWalk(bar)); }

} // namespace platform
