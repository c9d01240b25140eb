/*
 * Sets up the card for a row of DbServiceLnk: edits and a memo in the form, a radio group for
 * ID_ServiceType, and a comment memo below. Saving and cancelling are left to TCardWindow, with
 * Name as the one required field.
 */
#include "reference/EdServiceLnk.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbRadioGroup.h"
#include "reference/ReferenceWindows.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// The captions are those the users know from the first version of the program.
CardConfig config()
{
    CardConfig config;
    config.designCaption = QStringLiteral("Создание нового сборника цен");
    config.newCaption = QStringLiteral("Создание раздела в сборнике цен");
    config.editCaption = QStringLiteral("ИзменеЯние раздела в сборнике цен");
    config.helpTopic = 81;
    config.required = {QStringLiteral("Name")};
    config.missingMessage = QStringLiteral("Перед збереженням необхідно заповнити поле \"Найменування\" !");
    config.size = QSize(480, 460);
    // With resizable set, the size above is a starting size and not a fixed one.
    config.resizable = true;
    return config;
}

} // namespace

TNewServiceLnk::TNewServiceLnk(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbServiceLnk, config(), parent)
{
    setFirstField(addEdit(QStringLiteral("Номер"), QStringLiteral("Number")));
    addEdit(QStringLiteral("Пункт"), QStringLiteral("Small"));
    addEdit(QStringLiteral("Таблиця"), QStringLiteral("Table"));
    addMemo(QStringLiteral("Найменування"), QStringLiteral("Name"));
    // ORDER: the codes of ServiceList.ID_ServiceType.
    fields()->addRow(new platform::DbRadioGroup(
        source(), QStringLiteral("ID_ServiceType"), {},
        {QStringLiteral("сума для розділу"), QStringLiteral("відсоток до кошторису")}, {}, this));
    body()->addWidget(boldLabel(QStringLiteral("Коментарі"), this));
    // Added to the body and not the form: stretch 1 gives this memo the extra height. As a child
    // of the card it is still committed on save.
    body()->addWidget(new platform::DbMemo(source(), QStringLiteral("Note"), this), 1);
}
