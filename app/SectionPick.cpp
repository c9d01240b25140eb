#include "app/SectionPick.h"

#include "data/Data4.h"
#include "estimates/Composition.h"
#include "reference/ListCommands.h"
#include "reference/LstService.h"
#include "reference/LstServiceLnk.h"
#include "reference/LstServiceLst.h"
#include "reference/ReferenceWindows.h"

namespace {

// A row picked at this level is added whether or not it has subsections of its own.
const int kDeepestLevel = 4;

// Adds the section and ends every level of the pick.
void add(ReferenceWindows &windows, const CollectionRowPick &pick)
{
    AddPickedSection(windows.dm(), pick);
    windows.listServiceLnk().Hint = platform::ModeWord::Cancel;
    windows.listServiceLst().Hint = platform::ModeWord::Cancel;
    windows.listService().Hint = platform::ModeWord::Cancel;
}

// From the section chosen in the section list down through its subsections. Returns when a
// section was added or a subsection list was cancelled, which goes back to the section list.
void descend(ReferenceWindows &windows)
{
    TDM4 &dm = windows.dm();
    CollectionRowPick pick = CollectionRowPick::fromCurrentRow(dm.TbServiceLst);
    for (int level = 1; level < kDeepestLevel; ++level) {
        dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), pick.idServiceList);
        dm.TbServiceLnk.close();
        dm.TbServiceLnk.open();
        if (dm.TbServiceLnk.isEmpty()) {
            add(windows, pick);
            return;
        }
        if (windows.listServiceLnk().showWithMode(platform::ModeWord::Select) != platform::ModeWord::Ok)
            return;
        pick = CollectionRowPick::fromCurrentRow(dm.TbServiceLnk);
    }
    add(windows, pick);
}

} // namespace

void pickSection(ReferenceWindows &windows)
{
    walkCollectionSections(windows, [&] { descend(windows); });
}
