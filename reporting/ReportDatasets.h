#pragma once

// The report datasets of the data module, under the user names templates refer to them by.

class TDM4;

namespace platform::report {
class Report;
}

// Adds frxCost, frxCostLnk, frxCostParam, frxCostValue and frxQuerySQL to the report.
void addReportDatasets(platform::report::Report &report, TDM4 &dm);
