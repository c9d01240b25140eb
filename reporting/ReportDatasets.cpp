/*
 * Registers the data module's report datasets with a report in array order, under the names
 * templates use; QuerySQL is passed directly, the others through dataset().
 */
#include "reporting/ReportDatasets.h"

#include "data/Data4.h"
#include "platform/report/Report.h"

void addReportDatasets(platform::report::Report &report, TDM4 &dm)
{
    // Masters before details: cursors are put back in this order.
    const std::pair<const char *, platform::Dataset *> datasets[] = {
        {"frxCost", &dm.DbCost.dataset()},
        {"frxCostLnk", &dm.DbCostLnk.dataset()},
        {"frxCostParam", &dm.DbCostParam.dataset()},
        {"frxCostValue", &dm.DbCostValue.dataset()},
        {"frxQuerySQL", &dm.QuerySQL},
    };
    for (const auto &[name, dataset] : datasets)
        report.addDataset(QLatin1String(name), *dataset);
}
