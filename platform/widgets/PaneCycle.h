#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// F6 and Shift+F6 take the keyboard to a window's next and previous pane, in the given order
// and round, even from a pane that keeps Tab for itself, as other desktop programs do. The pane
// that has the keyboard, or last had it, is framed in the highlight colour; a pane its splitter
// has squeezed to nothing gets room again when the keys reach it.
class PaneCycle : public QObject
{
    Q_OBJECT

public:
    PaneCycle(QWidget *window, const QList<QWidget *> &panes);

    // The pane that holds the keyboard, or the one that held it last; null before any did.
    QWidget *currentPane() const { return m_current; }
    void step(int direction);

private:
    QWidget *paneOf(QWidget *widget) const;
    void mark(QWidget *pane);

    QList<QPointer<QWidget>> m_panes;
    QPointer<QWidget> m_current;
};

} // namespace platform
