/*
 * Assigns Alt letters to the actions of a menu or menu bar in two passes, then calls itself for
 * the submenus. The letters taken are kept per menu in lower case, so the same letter may recur in
 * different menus.
 */
#include "platform/widgets/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace platform {

namespace {

// Where the letter goes in `text`: a word's first letter before any other; -1 when every
// letter is taken.
qsizetype freeLetter(const QString &text, const QSet<QChar> &taken)
{
    // Fallback, used only when no word start is free: with s taken, "Save As" gets the A at index
    // 5, not the a at index 1.
    qsizetype other = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace() || taken.contains(c.toLower()))
            continue;
        const bool wordStart = i == 0 || text[i - 1].isSpace();
        if (wordStart && c.isLetterOrNumber())
            return i;
        if (other < 0 && (c.isLetterOrNumber() || text.size() == 1))
            other = i;
    }
    return other;
}

} // namespace

void giveMnemonics(QWidget *menuOrBar)
{
    const QList<QAction *> actions = menuOrBar->actions();
    QSet<QChar> taken;
    // Preset letters are gathered first, or an earlier item could be given a letter that a later
    // one names.
    for (const QAction *a : actions) {
        const QString text = a->text();
        if (const qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size())
            taken.insert(text[at + 1].toLower());
    }
    for (QAction *a : actions) {
        if (a->isSeparator() || a->text().contains(QLatin1Char('&')))
            continue;
        QString text = a->text();
        if (const qsizetype at = freeLetter(text, taken); at >= 0) {
            taken.insert(text[at].toLower());
            a->setText(text.insert(at, QLatin1Char('&')));
        }
    }
    for (const QAction *a : actions) {
        if (a->menu())
            giveMnemonics(a->menu());
    }
}

} // namespace platform
