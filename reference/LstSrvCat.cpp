/*
 * Configures the list window over DbSrvCat: titles, columns, delete prompt and the card for its
 * rows. The constructor builds this ListConfig and hands it to TListWindow, and adds no behaviour
 * of its own.
 */
#include "reference/LstSrvCat.h"

#include "data/Data4.h"
#include "reference/EdSrvCat.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    ListConfig config;
    config.caption = QStringLiteral("Список категорій розділу");
    config.helpTopic = 82;
    config.source = &dm.DbSrvCat;
    config.columns = {{QStringLiteral("Number"), QStringLiteral("Номер"), 54, true},
                      {QStringLiteral("Name"), QStringLiteral("Найменування"), 257}};
    config.pane = ListConfig::Pane::NameBelow;
    config.deletePrompt = QStringLiteral("Бажаєте видалити категорію - ");
    config.deleteField = QStringLiteral("Name");
    // The lambda holds a reference to windows, which must therefore outlive the list.
    config.makeCard = [&windows](QWidget *parent) { return new TNewSrvCat(windows, parent); };
    return config;
}

} // namespace

TListSrvCat::TListSrvCat(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{}
