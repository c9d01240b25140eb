/*
 * Sets up the list of subsections and extends the common tool bar with buttons for the contents of
 * the current one: categories, parameters, rate table and notes. Those buttons open other list
 * windows through ReferenceWindows. A last button posts, reads again and flushes the tables
 * involved. Which subsections are listed depends on the idServiceList parameter of TbServiceLnk,
 * which has to be set before the window is shown.
 */
#include "reference/LstServiceLnk.h"

#include "data/Data4.h"
#include "reference/EdServiceLnk.h"
#include "reference/LstSrvCat.h"
#include "reference/LstSrvNote.h"
#include "reference/LstSrvParam.h"
#include "reference/LstSrvTable.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    ListConfig config;
    config.caption = QStringLiteral("Список підрозділів збірника цін");
    config.helpTopic = 81;
    config.source = &dm.DbServiceLnk;
    config.columns = {{QStringLiteral("Number"), QStringLiteral("Номер"), 0, true},
                      {QStringLiteral("Name"), QStringLiteral("Найменування"), 248}};
    config.pane = ListConfig::Pane::NoteBeside;
    config.deletePrompt = QStringLiteral("Бажаєте видалити розділ збірника цін - ");
    config.deleteField = QStringLiteral("Name");
    // Subsections carry the same kind of key as sections, so both lists look for their estimates
    // through this one CostLnk field.
    config.estimateLink = QStringLiteral("ID_ServiceList");
    config.makeCard = [&windows](QWidget *parent) { return new TNewServiceLnk(windows, parent); };
    return config;
}

} // namespace

TListServiceLnk::TListServiceLnk(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{
    // The base constructor has already filled the tool bar, so everything added from here on
    // stands to the right of the choose button.
    addToolSeparator(QStringLiteral("ToolButton7"));
    addTool(QStringLiteral("ToolButton8"), QStringLiteral("Категорії"), "category", [this] { ToolButton8Click(); });
    addTool(QStringLiteral("ToolButton6"), QStringLiteral("Параметри"), "document-properties",
            [this] { ToolButton6Click(); });
    addTool(QStringLiteral("ToolButton5"), QStringLiteral("Таблиця значень"), "insert-table",
            [this] { ToolButton5Click(); });
    addTool(QStringLiteral("ToolButton9"), QStringLiteral("Примітки"), "note", [this] { ToolButton9Click(); });
    addToolSeparator(QStringLiteral("ToolButton11"));
    addTool(QStringLiteral("ToolButton10"), QStringLiteral("Зберегти"), "document-save",
            [this] { ToolButton10Click(); });
}

// The contents lists are shown with whatever mode word they last had: nobody reads what
// they leave.
void TListServiceLnk::ToolButton8Click() { windows().listSrvCat().showAsIs(); }
void TListServiceLnk::ToolButton6Click() { windows().listSrvParam().showAsIs(); }
void TListServiceLnk::ToolButton5Click() { windows().listSrvTable().showAsIs(); }
void TListServiceLnk::ToolButton9Click() { windows().listSrvNote().showAsIs(); }

// Whatever was left typed is posted, everything is read again and the tables are on disk.
// The subsection query is opened again with the parent it has.
void TListServiceLnk::ToolButton10Click()
{
    TDM4 &dm = windows().dm();
    const auto save = [](platform::Dataset &table) {
        // Refreshing first posts a row still being typed, so the flush that follows includes it.
        table.refresh();
        table.flush();
    };
    save(dm.TbService);
    save(dm.TbServiceLst);
    // Handled apart from the tables because it is a query with a parameter. Closing and opening
    // runs it again, and since idServiceList is not touched, a window showing the children of row
    // 12 still shows the children of row 12.
    dm.TbServiceLnk.refresh();
    dm.TbServiceLnk.close();
    dm.TbServiceLnk.open();
    // TbTypeParameter is included because parameter kinds can be added while the contents of a
    // subsection are being edited.
    for (platform::Dataset *table : {&dm.TbSrvCat, &dm.TbSrvParam, &dm.TbSrvTable, &dm.TbSrvNote, &dm.TbTypeParameter})
        save(*table);
}
