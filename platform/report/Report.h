#pragma once

// The report component: holds one template, the report datasets templates may name, and
// prepares the template into pages. Showing the pages is the preview's business.

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportPreparer.h"
#include "platform/report/ReportTemplate.h"

#include <memory>
#include <vector>

namespace platform::report {

class Report
{
public:
    // Empties the report, then loads the file when it exists and remembers its name; a
    // missing file is no error and leaves the report empty. Throws TemplateError for a file
    // that is not a readable template (the report stays empty).
    bool loadFromFile(const QString &path);
    // No pages, no datasets, no variables, the empty script; the file name is forgotten.
    void clear();

    const QString &fileName() const { return m_fileName; }
    // The designer's "save as": the template now lives in another file.
    void setFileName(const QString &path) { m_fileName = path; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    void setTemplate(ReportTemplate report) { m_template = std::move(report); }

    void addDataset(const QString &userName, Dataset &dataset);
    ReportDataset *findDataset(const QString &userName) const; // letter case ignored
    QStringList datasetNames() const;                          // in the order they were added

    // Prepares anew from the datasets as they stand. Throws Error/ScriptError.
    PreparedReport prepare(const ReportPreparer::Progress &progress = {}) const;

private:
    ReportTemplate m_template;
    QString m_fileName;
    std::vector<std::unique_ptr<ReportDataset>> m_datasets;
};

} // namespace platform::report
