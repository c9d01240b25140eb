/*
 * Sets up the card for a kind of parameter: a name and a choice among fixed value formats.
 * config() describes the card to TCardWindow, which runs it, and the constructor turns the format
 * table into a radio group bound to the row's ID_TypeValue field.
 */
#include "reference/EdTypeParameter.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbRadioGroup.h"
#include "reference/ReferenceWindows.h"

#include <QFormLayout>

namespace {

CardConfig config()
{
    CardConfig config;
    config.designCaption = QStringLiteral("Создание нового вида параметра");
    config.newCaption = QStringLiteral("Створення нового виду параметра");
    config.editCaption = QStringLiteral("Зміна виду параметра");
    config.helpTopic = 83;
    // Format 0, "дробне", reads as 0 like an unchosen one: only the name is asked for.
    config.required = {QStringLiteral("Name")};
    config.missingMessage = QStringLiteral("Перед збереженням необхідно заповнити поле \"Найменування\" !");
    config.size = QSize(640, 300);
    // Makes the top strip show ID_TypeParameter in place of the creation and change dates.
    config.codeStrip = true;
    return config;
}

// The formats as the users read them: the areas together, then the perimeters, so code 13
// stands between 10 and 11.
struct Format
{
    int code;
    const char *text;
};
// The order here is only the order on screen; the row is tied to the code. The twelfth entry has
// code 13 and the thirteenth code 11, so a position must not be taken for a code, and moving an
// entry must keep its code.
constexpr Format kFormats[] = {
    {0, "дробне"},           {1, "ціле"},           {2, "логічне"},
    {3, "грошове"},          {4, "категорія"},      {5, "масштаб"},
    {6, "клас точності"},    {7, "точність ходу"},  {8, "площа, кв.м"},
    {9, "площа, га"},        {10, "площа, тис.га"}, {13, "площа, млн.га"},
    {11, "периметр, м"},     {12, "периметр, км"},  {14, "кількість ділянок"},
    {15, "кількість точок"},
};

} // namespace

TNewTypeParameter::TNewTypeParameter(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbTypeParameter, config(), parent)
{
    setFirstField(addEdit(QStringLiteral("Найменування "), QStringLiteral("Name")));
    QStringList texts;
    QList<int> codes;
    // Both lists are filled in one pass, so a text and its code share the same index.
    for (const Format &format : kFormats) {
        texts << QString::fromUtf8(format.text);
        codes << format.code;
    }
    DBRadioGroup1 = new platform::DbRadioGroup(source(), QStringLiteral("ID_TypeValue"), {}, texts, codes, this);
    // Sixteen formats in four columns make four rows.
    DBRadioGroup1->setColumns(4);
    fields()->addRow(boldLabel(QStringLiteral("Формат параметру"), this), DBRadioGroup1);
}
