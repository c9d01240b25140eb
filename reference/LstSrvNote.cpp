/*
 * Sets up the list window over DbSrvNote, with a value range, coefficient and formula for each
 * row. A ListConfig is filled first and passed to the TListWindow constructor, which receives
 * everything particular to this list.
 */
#include "reference/LstSrvNote.h"

#include "data/Data4.h"
#include "reference/EdSrvNote.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    ListConfig config;
    config.caption = QStringLiteral("Список приміток розділу");
    config.helpTopic = 85;
    config.source = &dm.DbSrvNote;
    // ValueTo names no width and so takes the column's default.
    config.columns = {{QStringLiteral("Number"), QStringLiteral("Номер"), 54, true},
                      {QStringLiteral("NameParameter"), QStringLiteral("Параметр"), 202},
                      {QStringLiteral("ValueFrom"), QStringLiteral("Значення (від)"), 80},
                      {QStringLiteral("ValueTo"), QStringLiteral("Значення (до)")},
                      {QStringLiteral("Kof"), QStringLiteral("Коефіцієнт"), 80},
                      {QStringLiteral("Formula"), QStringLiteral("Формула"), 227}};
    config.pane = ListConfig::Pane::NameBelow;
    config.deletePrompt = QStringLiteral("Бажаєте видалити примітку - ");
    // Name is no column here, yet the dataset needs this field.
    config.deleteField = QStringLiteral("Name");
    config.makeCard = [&windows](QWidget *parent) { return new TNewSrvNote(windows, parent); };
    return config;
}

} // namespace

TListSrvNote::TListSrvNote(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{}
