/*
 * Sets up the rate table's list window, whose rows are edited in the grid, and adds one command to
 * its popup menu. That command hands the clipboard's text to pasteRateRows, which appends the rows
 * to the data module's TbSrvTable.
 */
#include "reference/LstSrvTable.h"

#include "data/Data4.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/Mnemonics.h"
#include "reference/RateTablePaste.h"
#include "reference/ReferenceWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {

// Leaves makeCard unset, which makes editsInGrid() true, and estimateLink empty, so deleting a row
// gives no warning about estimates.
ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    ListConfig config;
    config.caption = QStringLiteral("Таблиця значень розділу");
    config.helpTopic = 84;
    config.source = &dm.DbSrvTable;
    // DaysA and DaysB carry the same title, so only their places after A and B tell them apart.
    config.columns = platform::withTitlesCentered({{QStringLiteral("Number"), QStringLiteral("Номер"), 54, true},
                                                   {QStringLiteral("ID_Category"), QStringLiteral("Категорія"), 79},
                                                   {QStringLiteral("Parameter2"), QStringLiteral("Параметр 1"), 75},
                                                   {QStringLiteral("Parameter3"), QStringLiteral("Параметр (від)"), 88},
                                                   {QStringLiteral("Parameter4"), QStringLiteral("Параметр (до)"), 88},
                                                   {QStringLiteral("A"), {}},
                                                   {QStringLiteral("DaysA"), QStringLiteral("Чол./діб"), 69},
                                                   {QStringLiteral("B"), {}},
                                                   {QStringLiteral("DaysB"), QStringLiteral("Чол./діб"), 69}});
    config.deletePrompt = QStringLiteral("Бажаєте видалити запис - ");
    config.deleteField = QStringLiteral("Number");
    return config;
}

} // namespace

TListSrvTable::TListSrvTable(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{
    // No tool names are passed, so the command gets no tool bar button.
    addCommands({{.name = "N2Click", .text = "Вставити", .run = platform::guardedCommand([this] { N2Click(); })}});
    // The lookup works by command name and so has to follow addCommands.
    N2 = commands()[QStringLiteral("N2Click")];
    PopupMenu1->insertAction(N3, N2);
    // Called after the insertion so that the new item is in the menu when mnemonics are given out.
    platform::giveMnemonics(PopupMenu1);
}

// A clipboard without text does nothing. The text "12/340|15/410" gives two rows: 12 man-days at
// rate 340, then 15 at 410. A ConversionError from a bad cell leaves this method for the
// guardedCommand wrapper around it.
void TListSrvTable::N2Click()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        pasteRateRows(windows().dm().TbSrvTable, text);
}
