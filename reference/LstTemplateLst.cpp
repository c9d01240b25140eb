/*
 * Sets up the list window over DbListServiceLnk. Its ListConfig is built before the base class and
 * passed to it, so the constructor body has nothing to do.
 */
#include "reference/LstTemplateLst.h"

#include "data/Data4.h"
#include "reference/EdTemplateLst.h"
#include "reference/ReferenceWindows.h"

namespace {

ListConfig config(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    ListConfig config;
    config.caption = QStringLiteral("Список параметрів для шаблону кошторису");
    config.source = &dm.DbListServiceLnk;
    // Number is still part of the columns, though its width is 0.
    config.columns = {{QStringLiteral("Number"), QStringLiteral("Номер"), 0, true},
                      {QStringLiteral("Name"), QStringLiteral("Найменування"), 487}};
    config.deletePrompt = QStringLiteral("Бажаєте видалити розділ - ");
    config.deleteField = QStringLiteral("Name");
    config.makeCard = [&windows](QWidget *parent) { return new TNewTemplateLst(windows, parent); };
    return config;
}

} // namespace

TListTemplateLst::TListTemplateLst(ReferenceWindows &windows, QWidget *parent)
    : TListWindow(windows, config(windows), parent)
{}
