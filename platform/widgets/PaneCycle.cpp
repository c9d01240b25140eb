#include "platform/widgets/PaneCycle.h"

#include <QApplication>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>

#include <algorithm>

namespace platform {

namespace {

const char *const kCurrentPane = "currentPane";

// Every pane keeps a frame of one width, so that the marked one does not shift its contents;
// the others show their current row in grey, as a selection without the keyboard.
const QString kFrames =
    QStringLiteral("*[currentPane=\"false\"] { border: 2px solid palette(mid);"
                   " selection-background-color: palette(midlight); selection-color: palette(text); }"
                   "*[currentPane=\"true\"] { border: 2px solid palette(highlight); }");

// A pane its splitter holds at no size takes half of its largest neighbour, at most what it
// would like to have.
void giveRoom(QWidget *pane)
{
    for (QWidget *w = pane; w && w->parentWidget(); w = w->parentWidget()) {
        auto *splitter = qobject_cast<QSplitter *>(w->parentWidget());
        if (!splitter)
            continue;
        QList<int> sizes = splitter->sizes();
        const int at = splitter->indexOf(w);
        if (at < 0 || sizes[at] > 0)
            continue;
        const auto largest = std::max_element(sizes.begin(), sizes.end());
        const QSize hint = w->sizeHint();
        const int wanted = splitter->orientation() == Qt::Horizontal ? hint.width() : hint.height();
        const int room = std::min(*largest / 2, std::max(wanted, 1));
        *largest -= room;
        sizes[at] = room;
        splitter->setSizes(sizes);
    }
}

} // namespace

PaneCycle::PaneCycle(QWidget *window, const QList<QWidget *> &panes)
    : QObject(window)
{
    for (QWidget *pane : panes) {
        m_panes << pane;
        pane->setProperty(kCurrentPane, false);
        pane->setStyleSheet(pane->styleSheet() + kFrames);
    }
    connect(new QShortcut(Qt::Key_F6, window), &QShortcut::activated, this, [this] { step(1); });
    connect(new QShortcut(Qt::SHIFT | Qt::Key_F6, window), &QShortcut::activated, this, [this] { step(-1); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (QWidget *pane = paneOf(now))
            mark(pane);
    });
}

QWidget *PaneCycle::paneOf(QWidget *widget) const
{
    for (QWidget *pane : m_panes) {
        if (pane && widget && (pane == widget || pane->isAncestorOf(widget)))
            return pane;
    }
    return nullptr;
}

void PaneCycle::step(int direction)
{
    const qsizetype count = m_panes.size();
    qsizetype at = m_panes.indexOf(paneOf(QApplication::focusWidget()));
    if (at < 0)
        at = m_current ? m_panes.indexOf(m_current) : (direction > 0 ? -1 : 0);
    for (qsizetype tried = 0; tried < count; ++tried) {
        at = ((at + direction) % count + count) % count;
        QWidget *pane = m_panes[at];
        if (!pane || !pane->isEnabled() || !pane->isVisibleTo(pane->window()))
            continue;
        giveRoom(pane);
        pane->setFocus(Qt::OtherFocusReason);
        mark(pane);
        return;
    }
}

void PaneCycle::mark(QWidget *pane)
{
    m_current = pane;
    for (QWidget *p : m_panes) {
        if (!p || p->property(kCurrentPane).toBool() == (p == pane))
            continue;
        p->setProperty(kCurrentPane, p == pane);
        // A style sheet reads a property anew only when the widget is polished again.
        p->style()->unpolish(p);
        p->style()->polish(p);
        p->update();
    }
}

} // namespace platform
