/*
 * Adds sections to the current estimate and removes them, working through the data module's
 * cursors. Composing from a template runs under the estimate's hold and goes in order: the
 * estimate's own field, one section per template line, then the parameter rows. Adding a picked
 * row or deleting a section is a single step on the section dataset.
 */
#include "estimates/Composition.h"

#include "data/Data4.h"
#include "estimates/DatasetAccess.h"
#include "estimates/SectionParameters.h"

CollectionRowPick CollectionRowPick::fromCurrentRow(platform::Dataset &rows)
{
    return {integerOf(rows, "ID_ServiceList"), fieldOf(rows, "Name").asString(), integerOf(rows, "ID_ServiceType")};
}

namespace {

void composeHeld(TDM4 &dm)
{
    platform::Dataset &estimate = dm.TbCost;
    estimate.edit();
    setField(estimate, "Agreement", valueOf(dm.TbListService, "Name"));
    estimate.post();

    platform::Dataset &lines = dm.TbListServiceLnk;
    platform::Dataset &sections = dm.TbCostLnk;
    forEachRow(lines, [&] {
        // The record rules number the section; the template's own number replaces it.
        sections.append();
        for (const char *f : {"Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note"})
            setField(sections, f, valueOf(lines, f));
        sections.post();
    });
    // Comes after the loop, once the new sections are posted.
    EnsureSectionParameters(dm);
}

} // namespace

// The estimate is held meanwhile: another user composing or calculating it waits.
void ComposeFromTemplate(TDM4 &dm)
{
    dm.withEstimateHeld([&] { composeHeld(dm); });
}

void AddPickedSection(TDM4 &dm, const CollectionRowPick &pick)
{
    // The collection is taken from TbService's current row, not from the pick, so that cursor must
    // still stand on the collection the pick was made in.
    platform::Dataset &sections = dm.TbCostLnk;
    sections.append();
    setField(sections, "ID_Service", valueOf(dm.TbService, "ID_Service"));
    setField(sections, "ID_ServiceList", pick.idServiceList);
    setField(sections, "ID_ServiceType", pick.idServiceType);
    setField(sections, "Name", pick.name);
    sections.post();
}

void deleteSelectedSection(TDM4 &dm)
{
    if (dm.TbCostLnk.recordCount() > 0)
        dm.TbCostLnk.deleteRecord();
}
