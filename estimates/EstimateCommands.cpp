#include "estimates/EstimateCommands.h"

#include "data/Data4.h"

#include "estimates/EstimateCalculation.h"
#include "estimates/ParameterKinds.h"
#include "estimates/SectionParameters.h"
#include "estimates/SectionWalk.h"

std::vector<UnpricedSection> recalculateEstimate(TDM4 &dm)
{
    std::vector<UnpricedSection> unpriced;
    // Completing and calculating section by section leaves what completing every section and
    // then calculating every one would, with one walk over the sections instead of two: on a
    // server each section read is a round trip.
    dm.withEstimateHeld([&] {
        const ParameterKinds kinds(dm.TbTypeParameter);
        SectionWalk walk(dm, SectionWalk::SubsectionQuery::PointedAtEachRow);
        walk.run([&] {
            const bool priced = walk.showCollectionRow();
            if (priced)
                completeShownSectionParameters(dm, kinds);
            calculateShownSection(dm, priced, unpriced);
        });
        recordCalculation(dm);
    });
    return unpriced;
}
