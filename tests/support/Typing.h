#pragma once

// Typing as a person does: into whatever has the keyboard in the window being worked in.

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

// The window takes the keyboard, as the one the user works in does.
inline bool activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

inline QWidget *keyboard() { return QApplication::focusWidget(); }

// What the program does in answer to a key or a click, some of it queued, is done before the
// next one comes, as between a person's keystrokes.
inline void settle() { QCoreApplication::processEvents(); }

// Each letter a key press carrying it: QTest's own keyClicks reads Latin letters only.
inline void typeKeys(const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, keyboard(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        settle();
    }
}

// The key is let go wherever the keyboard is by then, as a key pressed to leave a field is.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyPress(keyboard(), key, modifiers);
    settle();
    if (QWidget *now = keyboard())
        QTest::keyRelease(now, key, modifiers);
    settle();
}

// A click on a cell of a grid or list.
inline void clickCell(QAbstractItemView &view, int row, int column)
{
    const QRect cell = view.visualRect(view.model()->index(row, column));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    settle();
}

// The cell editor of the view that has the keyboard; null when none has it.
inline QWidget *cellEditor(QAbstractItemView &view)
{
    QWidget *editor = keyboard();
    while (editor && editor->parentWidget() != view.viewport())
        editor = editor->parentWidget();
    return editor;
}

// The row of that editor; -1 when there is none.
inline int editedRow(QAbstractItemView &view)
{
    QWidget *editor = cellEditor(view);
    return editor ? view.indexAt(editor->geometry().center()).row() : -1;
}
