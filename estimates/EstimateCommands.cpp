#include "estimates/EstimateCommands.h"

#include "data/Data4.h"

#include "estimates/EstimateCalculation.h"
#include "estimates/SectionParameters.h"

std::vector<UnpricedSection> recalculateEstimate(TDM4 &dm)
{
    std::vector<UnpricedSection> unpriced;
    dm.withEstimateHeld([&] {
        EnsureSectionParameters(dm);
        unpriced = CalculateEstimate(dm);
    });
    return unpriced;
}
