#include "estimates/EstimateCommands.h"

#include "estimates/EstimateCalculation.h"
#include "estimates/SectionParameters.h"

std::vector<UnpricedSection> recalculateEstimate(TDM4 &dm)
{
    EnsureSectionParameters(dm);
    return CalculateEstimate(dm);
}
