/*
 * Describes the price collections to TListWindow, which supplies all the behaviour; the rows come
 * from DbService and are edited on a TNewService card.
 */
#include "reference/LstService.h"

#include "data/Data4.h"
#include "reference/EdService.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    ListConfig config;
    config.caption = QStringLiteral("Список збірників цін");
    config.helpTopic = 81;
    config.source = &dm.DbService;
    config.columns = {{QStringLiteral("Date"), QStringLiteral("Дата"), 77, true},
                      {QStringLiteral("Name"), QStringLiteral("Найменування"), 233}};
    config.deletePrompt = QStringLiteral("Бажаєте видалити збірник цін - ");
    config.deleteField = QStringLiteral("Name");
    config.estimateLink = QStringLiteral("ID_Service");
    // Called when the card is first needed, long after config() has returned, so it captures the
    // long-lived windows object and not the local dm.
    config.makeCard = [&windows](QWidget *parent) { return new TNewService(windows, parent); };
    return config;
}

} // namespace

TListService::TListService(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{}
