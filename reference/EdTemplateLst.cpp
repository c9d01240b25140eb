/*
 * Sets up the card for a row of DbListServiceLnk that points at a collection and one of its rows.
 * The combo is bound to ID_Service and the list box to ID_ServiceList; the dataset TbServiceList
 * is opened by afterShow(), reread when the user picks a collection, and closed by afterClose().
 * On save fillBeforePost() completes the line from the chosen row while TbServiceList is still
 * open.
 */
#include "reference/EdTemplateLst.h"

#include "data/Data4.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookup.h"
#include "platform/widgets/ErrorReport.h"
#include "reference/ReferenceWindows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

CardConfig config()
{
    CardConfig config;
    config.designCaption = QStringLiteral("Зміна параметра для шаблону");
    config.newCaption = QStringLiteral("Створення нового параметра для шаблону");
    config.editCaption = QStringLiteral("Зміна параметра для шаблону");
    config.required = {QStringLiteral("ID_Service"), QStringLiteral("ID_ServiceList")};
    config.missingMessage = QStringLiteral("Перед збереженням необхідно заповнити поля \"Збірник\" та \"Параметр\" !");
    config.size = QSize(784, 501);
    return config;
}

} // namespace

TNewTemplateLst::TNewTemplateLst(ReferenceWindows &windows, QWidget *parent)
    : TCardWindow(windows, windows.dm().DbListServiceLnk, config(), parent)
{
    TDM4 &dm = windows.dm();
    setFirstField(addEdit(QStringLiteral("Номер"), QStringLiteral("Number")));
    addMemo(QStringLiteral("Найменування"), QStringLiteral("Name"));
    addMemo(QStringLiteral("Коментарі"), QStringLiteral("Note"));
    DBLookupComboBox1 = new platform::DbLookupCombo(source(), QStringLiteral("ID_Service"), dm.DbService,
                                                    QStringLiteral("ID_Service"), QStringLiteral("Name"), this);
    fields()->addRow(boldLabel(QStringLiteral("Збірник"), this), DBLookupComboBox1);

    // The rows of the collection on the right of the fields.
    DBLookupListBox1 = new platform::DbLookupList(source(), QStringLiteral("ID_ServiceList"), dm.DbServiceList,
                                                  QStringLiteral("ID_ServiceList"), QStringLiteral("Name"), this);
    DBLookupListBox1->setFixedSize(329, 368);
    auto *target = new QVBoxLayout;
    target->addWidget(boldLabel(QStringLiteral("Параметр"), this));
    target->addWidget(DBLookupListBox1);
    target->addStretch();
    auto *columns = new QHBoxLayout;
    // The form already belongs to the body, and a layout can have only one parent, so it is taken
    // out before it goes into the columns. fields() stays valid.
    body()->removeItem(fields());
    columns->addLayout(fields(), 1);
    columns->addLayout(target);
    body()->addLayout(columns);

    // activated is emitted for the user's choice only, so showing a row does not reread the list.
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this] { platform::guarded([this] { DBLookupComboBox1Click(); }); });
}

void TNewTemplateLst::afterShow() { windows().dm().TbServiceList.open(); }

void TNewTemplateLst::DBLookupComboBox1Click()
{
    platform::Dataset &rows = windows().dm().TbServiceList;
    // Reopening rereads the rows after the choice of collection.
    rows.close();
    rows.open();
}

void TNewTemplateLst::fillBeforePost()
{
    TDM4 &dm = windows().dm();
    platform::Dataset &line = dataset();
    const int target = line.fieldByName(QStringLiteral("ID_ServiceList")).asInteger();
    const QString key = QStringLiteral("ID_ServiceList");
    // A typed name is kept; one that is empty or only blanks is replaced by the Name of the chosen
    // row.
    if (line.fieldByName(QStringLiteral("Name")).asString().trimmed().isEmpty())
        line.fieldByName(QStringLiteral("Name")).setValue(dm.TbServiceList.lookup(key, target, QStringLiteral("Name")));
    // Rows added since the cursor was read must be found too.
    dm.TsServiceLst.refresh();
    // Looking the key up by itself tests that the row exists; if it does not, ID_ServiceType keeps
    // its value.
    if (dm.TsServiceLst.lookup(key, target, key).isValid())
        line.fieldByName(QStringLiteral("ID_ServiceType"))
            .setValue(dm.TsServiceLst.lookup(key, target, QStringLiteral("ID_ServiceType")));
}

// Pairs with the open() in afterShow(); done() gets here after saving and cancelling alike.
void TNewTemplateLst::afterClose() { windows().dm().TbServiceList.close(); }
