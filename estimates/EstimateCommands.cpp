#include "estimates/EstimateCommands.h"

#include "estimates/EstimateCalculation.h"
#include "estimates/SectionParameters.h"

std::vector<UnpricedSection> RecalculateEstimate(TDM4 &dm)
{
    EnsureSectionParameters(dm);
    return CalculateEstimate(dm);
}
