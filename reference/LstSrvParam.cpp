/*
 * Describes the list window over DbSrvParam as a ListConfig and passes that to TListWindow, which
 * gets nothing else from this class.
 */
#include "reference/LstSrvParam.h"

#include "data/Data4.h"
#include "reference/EdSrvParam.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    // pane stays at its default, as nothing below sets it.
    ListConfig config;
    config.caption = QStringLiteral("Список параметрів розділу");
    config.helpTopic = 83;
    config.source = &dm.DbSrvParam;
    config.columns = {{QStringLiteral("Number"), QStringLiteral("Номер"), 54, true},
                      {QStringLiteral("Name"), QStringLiteral("Найменування"), 257}};
    config.deletePrompt = QStringLiteral("Бажаєте видалити параметер - ");
    config.deleteField = QStringLiteral("Name");
    // Captures windows alone, not the local config, which ends with this call.
    config.makeCard = [&windows](QWidget *parent) { return new TNewSrvParam(windows, parent); };
    return config;
}

} // namespace

TListSrvParam::TListSrvParam(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{}
