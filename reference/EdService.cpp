/*
 * Sets up the price collection card: config() supplies its captions, checks and size, the
 * constructor adds two fields, and TCardWindow does the showing, saving and cancelling.
 */
#include "reference/EdService.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "reference/ReferenceWindows.h"

namespace {

CardConfig config()
{
    CardConfig config;
    config.designCaption = QStringLiteral("Зміна збірника цін");
    config.newCaption = QStringLiteral("Створення нового збірника цін");
    config.editCaption = QStringLiteral("Зміна збірника цін");
    config.helpTopic = 81;
    // Either field left blank stops the save, and the message names both.
    config.required = {QStringLiteral("Date"), QStringLiteral("Name")};
    config.missingMessage =
        QStringLiteral("Перед збереженням необхідно заповнити поля \"Дата збірника\" та \"Найменування\" !");
    // The resizable flag keeps its default of false, so this size is fixed.
    config.size = QSize(420, 260);
    return config;
}

} // namespace

TNewService::TNewService(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbService, config(), parent)
{
    // Fields appear in the order they are added; the date, being the first field, gets the focus
    // when the card is shown.
    setFirstField(addEdit(QStringLiteral("Дата збірника"), QStringLiteral("Date")));
    addMemo(QStringLiteral("Найменування"), QStringLiteral("Name"));
}
