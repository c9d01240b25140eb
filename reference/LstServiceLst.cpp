/*
 * Describes the sections of a price collection to TListWindow, which supplies all the behaviour;
 * the rows come from DbServiceLst, with each section's note in a memo beside the grid.
 */
#include "reference/LstServiceLst.h"

#include "data/Data4.h"
#include "reference/EdServiceLst.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    ListConfig config;
    config.caption = QStringLiteral("Список розділів збірника цін");
    config.helpTopic = 81;
    config.source = &dm.DbServiceLst;
    config.columns = {{QStringLiteral("Number"), QStringLiteral("Номер"), 0, true},
                      {QStringLiteral("Name"), QStringLiteral("Найменування"), 248}};
    config.pane = ListConfig::Pane::NoteBeside;
    config.deletePrompt = QStringLiteral("Бажаєте видалити підрозділ збірника цін - ");
    config.deleteField = QStringLiteral("Name");
    // The key of a section row, and the CostLnk field searched for estimates before the delete
    // prompt is shown.
    config.estimateLink = QStringLiteral("ID_ServiceList");
    // Setting a card also makes the grid read-only and lets Enter choose a row.
    config.makeCard = [&windows](QWidget *parent) { return new TNewServiceLst(windows, parent); };
    return config;
}

} // namespace

TListServiceLst::TListServiceLst(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{}
