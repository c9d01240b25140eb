/*
 * Shows one text in a plain-text editor and hands back the edited version. The dialog only holds
 * the text: the caller passes it in, and reads text() once the dialog has been accepted.
 */
#include "platform/report/PreparedTextDialog.h"

#include "platform/widgets/Dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace platform::report {

PreparedTextDialog::PreparedTextDialog(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Змінити текст"));
    auto *hint = new QLabel(QStringLiteral("Текст об'єкта на підготовленій сторінці. Зміна діє на показ, друк, "
                                           "експорт і збереження цього звіту; шаблон не змінюється. "
                                           "Ctrl+Enter — зберегти зміну."),
                            this);
    hint->setWordWrap(true);
    m_edit = new QPlainTextEdit(text, this);
    // The object name lets the editor be found from outside with findChild, as m_edit is private.
    m_edit->setObjectName(QStringLiteral("text"));
    QDialogButtonBox *buttons = Dialogs::okCancelButtons(*this);
    // Enter makes a new line in the text, so OK gets a key of its own.
    auto *ok = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(ok, &QShortcut::activated, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    resize(480, 240);
}

QString PreparedTextDialog::text() const { return m_edit->toPlainText(); }

// Replaces the whole text and, as setPlainText does, clears the undo history with it.
void PreparedTextDialog::setText(const QString &text) { m_edit->setPlainText(text); }

} // namespace platform::report
