/*
 * Sets up the card for a row of DbSrvParam: a number, a kind picked through KindPicker, and one of
 * six roles stored in ID_TypeValue. TCardWindow runs the save and calls back fillBeforePost(),
 * which copies the shown kind name into Name.
 */
#include "reference/EdSrvParam.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbRadioGroup.h"
#include "reference/KindPicker.h"
#include "reference/ReferenceWindows.h"

#include <QFormLayout>

namespace {

CardConfig config()
{
    CardConfig config;
    config.designCaption = QStringLiteral("Зміна параметра для розділу");
    config.newCaption = QStringLiteral("Створення нового параметра для розділу");
    config.editCaption = QStringLiteral("Зміна параметра для розділу");
    config.helpTopic = 83;
    // Name is not listed, as the card has no edit for it and it is filled only after this check.
    config.required = {QStringLiteral("Number"), QStringLiteral("ID_TypeParameter")};
    config.missingMessage =
        QStringLiteral("Перед збереженням необхідно заповнити поля \"Номер\" та \"Вид параметру\" !");
    config.size = QSize(460, 300);
    return config;
}

} // namespace

TNewSrvParam::TNewSrvParam(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbSrvParam, config(), parent)
{
    setFirstField(addEdit(QStringLiteral("Номер"), QStringLiteral("Number")));
    kind = new KindPicker(windows, source(), this);
    fields()->addRow(boldLabel(QStringLiteral("Вид параметру"), this), kind);
    // ORDER: the codes of ServiceParam.ID_TypeValue.
    auto *role = new platform::DbRadioGroup(source(), QStringLiteral("ID_TypeValue"), {},
                                            {QStringLiteral("категорія"), QStringLiteral("параметр 1"),
                                             QStringLiteral("параметр 2 (від)"), QStringLiteral("параметр 2 (до)"),
                                             QStringLiteral("параметр для вартості А"),
                                             QStringLiteral("параметр для вартості В")},
                                            {}, this);
    role->setColumns(2);
    fields()->addRow(boldLabel(QStringLiteral("Поле в таблиці"), this), role);
}

// Runs on every save that passes the checks, edits included, so a Name stored earlier is replaced
// by the one the picker shows now.
void TNewSrvParam::fillBeforePost() { dataset().fieldByName(QStringLiteral("Name")).setValue(kind->shownName()); }
