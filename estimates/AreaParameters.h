#pragma once

class TDM4;

// After the estimate card saves: the parameters of kinds 8, 9 and 10 (area in square metres,
// hectares, thousands of hectares) of every section take the estimate's area. Leaves the last
// section current.
void updateAreaParameters(TDM4 &dm);
