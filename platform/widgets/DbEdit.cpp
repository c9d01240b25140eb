#include "platform/widgets/DbEdit.h"

#include "platform/Errors.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/FieldLink.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>

namespace platform {

DbEdit::DbEdit(DataSource &source, const QString &fieldName, QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(source, fieldName, this))
{
    setObjectName(fieldName);
    connect(m_link, &FieldLink::changed, this, [this] {
        if (!m_link->isEditing())
            m_typed = false; // cancelled or moved on: what was typed is gone with the edit
        if (!m_typed)
            showValue();
    });
    connect(m_link, &FieldLink::commitRequested, this, &DbEdit::store);
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        m_link->beginEdit();
    });
    showValue();
}

// Away from the focus a value shows in its display format ("0,00"); under it, as it is typed.
void DbEdit::showValue() { setText(hasFocus() ? m_link->text() : m_link->displayText()); }

void DbEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_typed)
        showValue();
    QLineEdit::focusInEvent(event);
}

void DbEdit::store()
{
    if (!m_typed)
        return;
    // A refused value leaves what was typed, for the user to mend; the message names the
    // field as the user sees it, not by the dataset's names.
    try {
        m_link->store(text());
    } catch (const ConversionError &e) {
        const QString shown = label();
        if (shown.isEmpty())
            throw;
        throw ConversionError(shown + QStringLiteral(": ") + e.reason(), e.reason());
    }
    m_typed = false;
    showValue();
}

QString DbEdit::label() const
{
    for (const QFormLayout *form : window()->findChildren<QFormLayout *>()) {
        if (const auto *shown = qobject_cast<QLabel *>(form->labelForField(const_cast<DbEdit *>(this))))
            return shown->text().remove(QLatin1Char('&')).trimmed();
    }
    return {};
}

bool DbEdit::commit()
{
    return guarded([this] { store(); });
}

// Enter writes what is typed; a refused value keeps the key, so that a dialog's default button
// does not tell the same refusal a second time.
void DbEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !commit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (commit() && !m_typed)
        showValue();
}

DbMemo::DbMemo(DataSource &source, const QString &fieldName, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(source, fieldName, this))
{
    setObjectName(fieldName);
    // Tab leaves the memo for the next field, as in every other control of a card.
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::changed, this, [this] {
        if (!m_link->isEditing())
            m_typed = false;
        if (!m_typed)
            showText(m_link->text());
    });
    connect(m_link, &FieldLink::commitRequested, this, &DbMemo::store);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing || isReadOnly())
            return;
        m_typed = true;
        m_link->beginEdit();
    });
    showText(m_link->text());
}

void DbMemo::showText(const QString &text)
{
    if (text == toPlainText())
        return;
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

void DbMemo::store()
{
    if (!m_typed)
        return;
    m_link->store(toPlainText());
    m_typed = false;
}

bool DbMemo::commit()
{
    return guarded([this] { store(); });
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    commit();
}

} // namespace platform
