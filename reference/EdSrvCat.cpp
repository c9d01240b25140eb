/*
 * Sets up the card for a row of DbSrvCat, with an edit for the number and a memo for the name, on
 * top of the saving and cancelling in TCardWindow.
 */
#include "reference/EdSrvCat.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "reference/ReferenceWindows.h"

namespace {

CardConfig config()
{
    CardConfig config;
    config.designCaption = QStringLiteral("Зміна категорії для розділу");
    config.newCaption = QStringLiteral("Створення нової категорії для розділу");
    config.editCaption = QStringLiteral("Зміна категорії для розділу");
    config.helpTopic = 82;
    // The message below names both fields, as it is shown whichever is empty; change the two
    // together.
    config.required = {QStringLiteral("Number"), QStringLiteral("Name")};
    config.missingMessage = QStringLiteral("Перед збереженням необхідно заповнити поля \"Номер\" и \"Найменування\" !");
    config.size = QSize(420, 260);
    return config;
}

} // namespace

TNewSrvCat::TNewSrvCat(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbSrvCat, config(), parent)
{
    setFirstField(addEdit(QStringLiteral("Номер"), QStringLiteral("Number")));
    addMemo(QStringLiteral("Найменування"), QStringLiteral("Name"));
}
