#include "platform/widgets/ModeForm.h"

#include "platform/widgets/Dialogs.h"

namespace platform {

QString ModeForm::showWithMode(const QString &mode)
{
    Hint = mode;
    Dialogs::showModal(*this);
    return Hint;
}

} // namespace platform
