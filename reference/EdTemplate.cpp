/*
 * Sets up the card for a row of DbListService, a required name and an optional comment, with the
 * behaviour of TCardWindow.
 */
#include "reference/EdTemplate.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "reference/ReferenceWindows.h"

namespace {

CardConfig config()
{
    // helpTopic is left at 0, so F1 opens no help topic here and goes to the base class.
    CardConfig config;
    config.designCaption = QStringLiteral("Зміна шаблона кошторису");
    config.newCaption = QStringLiteral("Створення нового шаблона кошторису");
    config.editCaption = QStringLiteral("Зміна шаблона кошторису");
    config.required = {QStringLiteral("Name")};
    config.missingMessage = QStringLiteral("Перед збереженням необхідно заповнити поле \"Найменування\" !");
    config.size = QSize(460, 300);
    return config;
}

} // namespace

TNewTemplate::TNewTemplate(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbListService, config(), parent)
{
    setFirstField(addEdit(QStringLiteral("Найменування"), QStringLiteral("Name")));
    addMemo(QStringLiteral("Коментарі"), QStringLiteral("Note"));
}
