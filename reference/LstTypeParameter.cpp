/*
 * Sets up the list window over DbTypeParameter, showing code and name. All that sets this list
 * apart goes through one ListConfig, given to TListWindow on construction.
 */
#include "reference/LstTypeParameter.h"

#include "data/Data4.h"
#include "reference/EdTypeParameter.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    ListConfig config;
    config.caption = QStringLiteral("Види параметрів ");
    config.helpTopic = 83;
    config.source = &dm.DbTypeParameter;
    // Rows show their ID_TypeParameter as the code, with no separate Number column.
    config.columns = {{QStringLiteral("ID_TypeParameter"), QStringLiteral("Код"), 52, true},
                      {QStringLiteral("Name"), QStringLiteral("Найменування"), 562}};
    config.deletePrompt = QStringLiteral("Бажаєте видалити вид параметру - ");
    config.deleteField = QStringLiteral("Name");
    config.makeCard = [&windows](QWidget *parent) { return new TNewTypeParameter(windows, parent); };
    return config;
}

} // namespace

TListTypeParameter::TListTypeParameter(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{}
