#include "platform/widgets/ModeForm.h"

#include "platform/widgets/CommandIcons.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>

namespace platform {

QString ModeForm::showWithMode(const QString &mode)
{
    Hint = mode;
    // The keyboard goes back to where it was, the grid the window was opened from.
    const QPointer<QWidget> from = QApplication::focusWidget();
    Dialogs::showModal(*this);
    if (from)
        from->setFocus(Qt::OtherFocusReason);
    return Hint;
}

namespace {

// Each kind of window opens where and as large as the user last left it.
QString geometryKey(const QWidget &window)
{
    return QStringLiteral("Windows/") + QLatin1String(window.metaObject()->className());
}

} // namespace

void ModeForm::addSaveCancelButtons(QBoxLayout *layout, QPushButton *&save, QPushButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    save = new QPushButton(QStringLiteral("Зберегти"), this);
    cancel = new QPushButton(QStringLiteral("Відмінити"), this);
    save->setIcon(commandIcon("document-save"));
    cancel->setIcon(commandIcon("dialog-cancel"));
    buttons->addStretch();
    for (QPushButton *b : {save, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Enter in a one-line field saves; a memo keeps Enter for its lines, so Ctrl+Enter saves there.
    save->setDefault(true);
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter})
        connect(new QShortcut(key, this), &QShortcut::activated, save, &QPushButton::click);
    layout->addLayout(buttons);
}

void ModeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QByteArray saved = QSettings().value(geometryKey(*this)).toByteArray();
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        if (const QScreen *screen = this->screen(); screen && m_centred)
            move(screen->availableGeometry().center() - rect().center());
        fitToScreen(*this, size());
    }
    guarded([this] { FormShow(); });
}

void ModeForm::hideEvent(QHideEvent *event)
{
    QSettings().setValue(geometryKey(*this), saveGeometry());
    QDialog::hideEvent(event);
}

} // namespace platform
