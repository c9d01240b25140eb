#pragma once

// Prepares a report: runs the template's script with every registered script module, walks
// the bands over the report datasets as they stand and lays the results out on pages.
// Errors (a script error, a dataset or field the template names and nobody has) come out
// as platform::Error with the object or band they arose in; the datasets' cursors are put
// back whatever happens.

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

#include <functional>
#include <memory>

namespace platform::report {

class ReportDataset;

class ReportPreparer
{
public:
    using DatasetLookup = std::function<ReportDataset *(const QString &userName)>;
    // Called after each finished page with the number of pages so far; false cancels.
    using Progress = std::function<bool(int pages)>;

    ReportPreparer(const ReportTemplate &report, DatasetLookup datasets);
    ~ReportPreparer();

    PreparedReport prepare(const Progress &progress = {});

    // What a cancelled preparation throws.
    static QString cancelledMessage();

private:
    class Run;
    const ReportTemplate &m_report;
    DatasetLookup m_datasets;
};

} // namespace platform::report
