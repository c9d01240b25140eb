/*
 * Sets up the card for a row of DbSrvNote, in which the chosen comparison decides how the value
 * fields look. kComparisons supplies both the items of the ID_TypeValue group and the captions of
 * the first value field, so an item's index links the two. DBRadioGroup2Change() applies the
 * choice on each showing and whenever the group signals shown; on save the kind's name is copied
 * into the row before the post.
 */
#include "reference/EdSrvNote.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbRadioGroup.h"
#include "reference/KindPicker.h"
#include "reference/ReferenceWindows.h"

#include <QFormLayout>
#include <QLabel>

namespace {

CardConfig config()
{
    CardConfig config;
    config.designCaption = QStringLiteral("Зміна примітки для розділу");
    config.newCaption = QStringLiteral("Створення нової примітки для розділу");
    config.editCaption = QStringLiteral("Зміна примітки для розділу");
    config.helpTopic = 85;
    config.required = {QStringLiteral("Number"), QStringLiteral("ID_TypeParameter")};
    config.missingMessage =
        QStringLiteral("Перед збереженням необхідно заповнити поля \"Номер\" та \"Вид параметру\" !");
    config.size = QSize(520, 620);
    return config;
}

// ORDER: the codes of ServiceNote.ID_TypeValue; the caption of the first value field for
// each, and whether the second one is shown.
struct Comparison
{
    const char *text;
    const char *valueCaption;
};
constexpr Comparison kComparisons[] = {
    {"дорівнює (=)", "Значення (дорівнює)"}, {"не дорівнює (<>)", "Значення (не дорівнює)"},
    {"більше (>)", "Значення (більше)"},     {"меньше (<)", "Значення (меньше)"},
    {"від - до (>= и <)", "Значення (від)"}, {"від - до (>= и <=)", "Значення (від)"},
    {"від - до (> и <=)", "Значення (від)"}, {"від - до (> и <)", "Значення (від)"},
};
// Index of the first comparison with two bounds: items 0 to 3 use ValueFrom alone, items 4 to 7
// also ValueTo. It must move with the table.
constexpr int kFirstRange = 4;

} // namespace

TNewSrvNote::TNewSrvNote(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbSrvNote, config(), parent)
{
    setFirstField(addEdit(QStringLiteral("Номер"), QStringLiteral("Number")));
    kind = new KindPicker(windows, source(), this);
    fields()->addRow(boldLabel(QStringLiteral("Вид параметру"), this), kind);
    // ORDER: the codes of ServiceNote.ID_TypeCalc.
    fields()->addRow(new platform::DbRadioGroup(
        source(), QStringLiteral("ID_TypeCalc"), {},
        {QStringLiteral("показник А и В"), QStringLiteral("показник А"), QStringLiteral("показник В")}, {}, this));
    QStringList comparisons;
    // The table's texts are UTF-8 char literals, so they are decoded here.
    for (const Comparison &c : kComparisons)
        comparisons << QString::fromUtf8(c.text);
    DBRadioGroup2 = new platform::DbRadioGroup(source(), QStringLiteral("ID_TypeValue"), {}, comparisons, {}, this);
    fields()->addRow(DBRadioGroup2);
    Label8 = boldLabel(QStringLiteral("Значення (від)"), this);
    fields()->addRow(Label8, new platform::DbEdit(source(), QStringLiteral("ValueFrom"), this));
    Label9 = boldLabel(QStringLiteral("Значення (до)"), this);
    DBEdit7 = new platform::DbEdit(source(), QStringLiteral("ValueTo"), this);
    fields()->addRow(Label9, DBEdit7);
    addEdit(QStringLiteral("Коефіцієнт"), QStringLiteral("Kof"));
    addEdit(QStringLiteral("За умовчунням"), QStringLiteral("Default"));
    addEdit(QStringLiteral("Формула"), QStringLiteral("Formula"));
    // Name holds the note's own text here; the kind's name goes into NameParameter.
    addMemo(QStringLiteral("Коментарі"), QStringLiteral("Name"));

    connect(DBRadioGroup2, &platform::DbRadioGroup::shown, this, &TNewSrvNote::DBRadioGroup2Change);
}

// Fits the value fields to the row on each showing, without waiting for a signal from the group.
void TNewSrvNote::afterShow() { DBRadioGroup2Change(); }

void TNewSrvNote::DBRadioGroup2Change()
{
    // Item 3 (<) hides the upper bound, item 4 (>= and <) shows it. A negative index hides it too
    // and leaves the first caption alone. Only the controls are hidden; the stored ValueTo is not
    // changed here.
    const int chosen = DBRadioGroup2->checkedItem();
    Label9->setVisible(chosen >= kFirstRange);
    DBEdit7->setVisible(chosen >= kFirstRange);
    if (chosen >= 0)
        Label8->setText(QString::fromUtf8(kComparisons[chosen].valueCaption));
}

void TNewSrvNote::fillBeforePost()
{
    dataset().fieldByName(QStringLiteral("NameParameter")).setValue(kind->shownName());
}
