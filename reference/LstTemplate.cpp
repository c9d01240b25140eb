/*
 * Sets up the list window over DbListService, with Name as its single column. The constructor
 * turns that description into a TListWindow; a TNewTemplate is made through makeCard.
 */
#include "reference/LstTemplate.h"

#include "data/Data4.h"
#include "reference/EdTemplate.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    // helpTopic and pane are left at ListConfig's defaults.
    ListConfig config;
    config.caption = QStringLiteral("Список шаблонів кошторисів");
    config.source = &dm.DbListService;
    config.columns = {{QStringLiteral("Name"), QStringLiteral("Найменування"), 563}};
    config.deletePrompt = QStringLiteral("Бажаєте видалити шаблон кошторису - ");
    config.deleteField = QStringLiteral("Name");
    config.makeCard = [&windows](QWidget *parent) { return new TNewTemplate(windows, parent); };
    return config;
}

} // namespace

TListTemplate::TListTemplate(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{}
