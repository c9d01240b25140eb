/*
 * Loads a template into the caller's report and shows the report in the preview. Both commands
 * only settle the path, the default one or one from the dialog, and share loadAndShow for the
 * rest.
 */
#include "reporting/PrintCommands.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateFile.h"
#include "platform/widgets/Dialogs.h"
#include "reporting/EstimatePrinting.h"

namespace {

void loadAndShow(platform::report::Report &report, const QString &path, const QString &name, QWidget *parent)
{
    try {
        report.loadFromFile(path);
    } catch (const platform::report::TemplateError &e) {
        platform::report::reportEngineError(parent, e.message());
        // After a failed load the preview stays closed.
        return;
    }
    // Outside the try: a TemplateError is caught from loading alone.
    platform::report::showReport(report, parent, name);
}

} // namespace

void printEstimate(platform::report::Report &report, const QString &workDir, const QString &name, QWidget *parent)
{
    loadAndShow(report, defaultTemplatePath(workDir), name, parent);
}

void printWithChosenTemplate(platform::report::Report &report, const QString &workDir, const QString &name,
                             QWidget *parent)
{
    const QString path = platform::Dialogs::openFileName(parent, QStringLiteral("Відкрити шаблон звіту"), workDir,
                                                         QStringLiteral("Шаблон звіту (*.fr3)"));
    // An empty path means that the dialog was cancelled.
    if (!path.isEmpty())
        loadAndShow(report, path, name, parent);
}
