/*
 * Prepares the caller's Report, either from a chosen template file or by emptying it, and opens
 * the designer on it. Both commands change that one object in place.
 */
#include "reporting/DesignCommands.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/widgets/Dialogs.h"

void designChosenTemplate(platform::report::Report &report, const QString &workDir, const QString &name,
                          QWidget *parent)
{
    const QString path = platform::Dialogs::openFileName(parent, QStringLiteral("Змінити шаблон звіту"), workDir,
                                                         platform::report::design::ReportDesigner::fileFilter());
    // Returns before the report is touched, so a cancelled dialog keeps the template loaded
    // earlier.
    if (path.isEmpty())
        return;
    // Only TemplateError is reported here, and the designer then stays closed; other exceptions
    // reach the caller.
    try {
        report.loadFromFile(path);
    } catch (const platform::report::TemplateError &e) {
        platform::report::reportEngineError(parent, e.message());
        return;
    }
    // A name typed in the dialog that does not exist yet: a new template saved under it.
    report.setFileName(path);
    platform::report::design::designReport(report, parent, name);
}

void designNewTemplate(platform::report::Report &report, const QString &name, QWidget *parent)
{
    // Without this the designer would open on the template left by the previous command.
    report.clear();
    platform::report::design::designReport(report, parent, name);
}
