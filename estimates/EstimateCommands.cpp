#include "estimates/EstimateCommands.h"

#include "estimates/EstimateCalculation.h"
#include "estimates/SectionParameters.h"

void RecalculateEstimate(TDM4 &dm)
{
    EnsureSectionParameters(dm);
    CalculateEstimate(dm);
}
