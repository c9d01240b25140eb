#include "reference/ListCommands.h"

#include "data/Data4.h"
#include "reference/LstService.h"
#include "reference/LstServiceLnk.h"
#include "reference/LstServiceLst.h"
#include "reference/LstTemplate.h"
#include "reference/LstTemplateLst.h"
#include "reference/LstTypeParameter.h"
#include "reference/ReferenceWindows.h"

namespace {

int currentKey(platform::Dataset &rows) { return rows.fieldByName(QStringLiteral("ID_ServiceList")).asInteger(); }

// Shows the subsections under one row; true when one of them was chosen.
bool chooseChild(ReferenceWindows &windows, int parent)
{
    TDM4 &dm = windows.dm();
    dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), parent);
    dm.TbServiceLnk.close();
    dm.TbServiceLnk.open();
    return windows.listServiceLnk().showWithMode(platform::ModeWord::Select) == platform::ModeWord::Ok;
}

// The subsections of one section. Level 1 lists the section's children; a choice there
// opens level 2, and a choice at level 2 opens level 3. Level 3 is shown for choosing too,
// and however it closes the walk goes back to level 2, the list the user came from. Closing
// level 1 or level 2 without a choice ends this and the section list comes back.
void walkSubsections(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    TListServiceLnk &subsections = windows.listServiceLnk();
    subsections.Hint = platform::ModeWord::Select;
    while (subsections.Hint != platform::ModeWord::Cancel) {
        if (!chooseChild(windows, currentKey(dm.TbServiceLst)))
            continue;
        const int level1 = currentKey(dm.TbServiceLnk);
        while (chooseChild(windows, level1))
            chooseChild(windows, currentKey(dm.TbServiceLnk));
    }
}

} // namespace

void walkCollectionSections(ReferenceWindows &windows, const std::function<void()> &sectionChosen)
{
    TListService &collections = windows.listService();
    collections.Hint = platform::ModeWord::Select;
    while (collections.Hint != platform::ModeWord::Cancel) {
        if (collections.showWithMode(platform::ModeWord::Select) != platform::ModeWord::Ok)
            continue;
        TListServiceLst &sections = windows.listServiceLst();
        sections.Hint = platform::ModeWord::Select;
        while (sections.Hint != platform::ModeWord::Cancel) {
            if (sections.showWithMode(platform::ModeWord::Select) == platform::ModeWord::Ok)
                sectionChosen();
        }
    }
}

void walkPriceCollections(ReferenceWindows &windows)
{
    walkCollectionSections(windows, [&] { walkSubsections(windows); });
}

void browseTemplates(ReferenceWindows &windows)
{
    TListTemplate &templates = windows.listTemplate();
    templates.Hint = platform::ModeWord::Select;
    while (templates.Hint != platform::ModeWord::Cancel) {
        if (templates.showWithMode(platform::ModeWord::Select) == platform::ModeWord::Ok)
            windows.listTemplateLst().showWithMode(platform::ModeWord::Select);
    }
}

void maintainParameterKinds(ReferenceWindows &windows)
{
    windows.listTypeParameter().showWithMode(platform::ModeWord::Edit);
}
