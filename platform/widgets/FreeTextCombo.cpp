#include "platform/widgets/FreeTextCombo.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace platform {

FreeTextCombo::FreeTextCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    // Without a completer a typed "1:200" stays "1:200" instead of becoming "1:2000", and the
    // list is matched letter case and all.
    setCompleter(nullptr);
}

void FreeTextCombo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool step = (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        && !(event->modifiers() & Qt::AltModifier);
    if (step) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// A wheel turned over a closed list would step the typed text into an entry.
void FreeTextCombo::wheelEvent(QWheelEvent *event) { event->ignore(); }

} // namespace platform
