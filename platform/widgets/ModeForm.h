#pragma once

#include <QDialog>

class QBoxLayout;
class QPushButton;

namespace platform {

// The mode words, written once: they are compared letter for letter.
namespace ModeWord {
inline const QString New = QStringLiteral("New");
inline const QString Edit = QStringLiteral("Edit");
inline const QString Select = QStringLiteral("Select");
inline const QString Ok = QStringLiteral("Ok");
inline const QString Cancel = QStringLiteral("Cancel");
} // namespace ModeWord

// A window shown modally under the mode word: the caller writes "New", "Edit" or "Select"
// into Hint before showing it; the window leaves "Ok" or "Cancel" there when it closes. Its
// place and size are remembered per kind of window for the next opening.
class ModeForm : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    QString Hint;

    // Sets the mode word, shows the window modally and returns the word it left.
    QString showWithMode(const QString &mode);

    // What the window does each time it is shown; an error it raises is reported.
    virtual void FormShow() {}

protected:
    // The cards' "Зберегти" and "Відмінити" at the right of a strip added to `layout`; Enter
    // (Ctrl+Enter in a memo) presses "Зберегти".
    void addSaveCancelButtons(QBoxLayout *layout, QPushButton *&save, QPushButton *&cancel);
    // Cards open in the middle of the screen; lists where they were designed.
    void setCentredOnScreen(bool centred) { m_centred = centred; }
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_centred = false;
};

} // namespace platform
