/*
 * Builds the list window for price-collection subsections on top of TListWindow. A ListConfig
 * filled from the data module gives the base its grid, memo pane, delete prompt and card, and the
 * constructor then adds five commands to the tool bar. Four of them open sibling lists obtained
 * from ReferenceWindows, and the fifth re-reads the tables and flushes them. Everything goes
 * through the one TDM4 that ReferenceWindows holds.
 */
#include "reference/LstServiceLnk.h"

#include "data/Data4.h"
#include "platform/widgets/ErrorReport.h"
#include "reference/EdServiceLnk.h"
#include "reference/LstSrvCat.h"
#include "reference/LstSrvNote.h"
#include "reference/LstSrvParam.h"
#include "reference/LstSrvTable.h"
#include "reference/ReferenceWindows.h"

namespace {

// Runs while the base class is still being constructed, so it takes `windows` as a parameter
// instead of using the window's own accessor.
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
    // Ends in "- " because the field's text and " ?" follow it: a row whose Name is "Дах" is asked
    // about as "... збірника цін - Дах ?".
    config.deletePrompt = QStringLiteral("Бажаєте видалити розділ збірника цін - ");
    config.deleteField = QStringLiteral("Name");
    config.estimateLink = QStringLiteral("ID_ServiceList");
    // Kept in the config and run only when the card is first needed, so the captured
    // ReferenceWindows must still exist then. Setting it also makes editsInGrid() false.
    config.makeCard = [&windows](QWidget *parent) { return new TNewServiceLnk(windows, parent); };
    return config;
}

} // namespace

// The second argument of addCommands lists tools by their `.name`, so a renamed command must be
// renamed there too. The two empty strings put a separator before the four contents buttons and
// another before the save button.
TListServiceLnk::TListServiceLnk(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{
    // clang-format off
    addCommands({
        {.name = "ToolButton8Click", .text = "Категорії", .icon = "category",
         .run = platform::guardedCommand([this] { ToolButton8Click(); }), .button = "ToolButton8"},
        {.name = "ToolButton6Click", .text = "Параметри", .icon = "document-properties",
         .run = platform::guardedCommand([this] { ToolButton6Click(); }), .button = "ToolButton6"},
        {.name = "ToolButton5Click", .text = "Таблиця значень", .icon = "insert-table",
         .run = platform::guardedCommand([this] { ToolButton5Click(); }), .button = "ToolButton5"},
        {.name = "ToolButton9Click", .text = "Примітки", .icon = "note",
         .run = platform::guardedCommand([this] { ToolButton9Click(); }), .button = "ToolButton9"},
        {.name = "ToolButton10Click", .text = "Зберегти", .icon = "document-save",
         .run = platform::guardedCommand([this] { ToolButton10Click(); }), .button = "ToolButton10"},
    }, {"", "ToolButton8Click", "ToolButton6Click", "ToolButton5Click", "ToolButton9Click", "", "ToolButton10Click"});
    // clang-format on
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
    // Refresh comes before flush, so the flush also covers whatever the refresh has written.
    const auto save = [](platform::Dataset &table) {
        table.refresh();
        table.flush();
    };
    save(dm.TbService);
    save(dm.TbServiceLst);
    // Handled apart from the others: it is refreshed, then closed and opened, and not flushed
    // through `save`.
    dm.TbServiceLnk.refresh();
    dm.TbServiceLnk.close();
    dm.TbServiceLnk.open();
    // These come after the subsection query is open again, so none of them is refreshed while it
    // is closed.
    for (platform::Dataset *table : {&dm.TbSrvCat, &dm.TbSrvParam, &dm.TbSrvTable, &dm.TbSrvNote, &dm.TbTypeParameter})
        save(*table);
}
