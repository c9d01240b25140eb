/*
 * Sets up the card for a row of DbServiceLst with two short fields and two memos; TCardWindow does
 * the rest.
 */
#include "reference/EdServiceLst.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "reference/ReferenceWindows.h"

namespace {

CardConfig config()
{
    CardConfig config;
    config.designCaption = QStringLiteral("Зміна розділу в збірнику цін");
    config.newCaption = QStringLiteral("Створення разділу в збірнику цін");
    config.editCaption = QStringLiteral("Зміна розділу в збірнику цін");
    config.helpTopic = 81;
    // Only Name is checked on save; an empty Number, Small or Note does not stop it here.
    config.required = {QStringLiteral("Name")};
    config.missingMessage = QStringLiteral("Перед збереженням необхідно заповнити поле \"Найменування\" !");
    config.size = QSize(460, 360);
    return config;
}

} // namespace

TNewServiceLst::TNewServiceLst(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbServiceLst, config(), parent)
{
    // The controls can be added only now, when the base constructor has made the form they go
    // into.
    setFirstField(addEdit(QStringLiteral("Номер"), QStringLiteral("Number")));
    addEdit(QStringLiteral("Пункт"), QStringLiteral("Small"));
    addMemo(QStringLiteral("Найменування"), QStringLiteral("Name"));
    addMemo(QStringLiteral("Коментарі"), QStringLiteral("Note"));
}
