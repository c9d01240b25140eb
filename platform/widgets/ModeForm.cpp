#include "platform/widgets/ModeForm.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"

#include <QScreen>

namespace platform {

QString ModeForm::showWithMode(const QString &mode)
{
    Hint = mode;
    Dialogs::showModal(*this);
    return Hint;
}

void ModeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen(); screen && m_centred)
        move(screen->availableGeometry().center() - rect().center());
    guarded([this] { FormShow(); });
}

} // namespace platform
