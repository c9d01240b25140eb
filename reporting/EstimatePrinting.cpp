/*
 * Prepares estimate reports without a preview. Each function that prepares uses a fresh local
 * Report, gives it the datasets and then loads the template; printToPdf writes the result, while
 * priceEveryEstimate keeps one loaded Report for the whole register.
 */
#include "reporting/EstimatePrinting.h"

#include "data/Data4.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "reporting/ReportDatasets.h"

QString estimateReportName(const QString &number)
{
    QString name = number.trimmed();
    for (QChar &c : name) {
        // Control characters are replaced as well, so a tab inside the number becomes "-".
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    }
    // A number of spaces alone is empty after trimming and gives "Кошторис" with no trailing
    // space.
    return name.isEmpty() ? QStringLiteral("Кошторис") : QStringLiteral("Кошторис ") + name;
}

QString defaultTemplatePath(const QString &workDir) { return workDir + QStringLiteral("/Смета.fr3"); }

platform::report::PreparedReport prepareFromTemplate(TDM4 &dm, const QString &templatePath)
{
    platform::report::Report report;
    addReportDatasets(report, dm);
    report.loadFromFile(templatePath);
    return report.prepare();
}

int printToPdf(TDM4 &dm, const QString &templatePath, const QString &pdfPath)
{
    const platform::report::PreparedReport prepared = prepareFromTemplate(dm, templatePath);
    platform::report::writePdf(prepared, pdfPath);
    return int(prepared.pages.size());
}

void priceEveryEstimate(TDM4 &dm, const QString &templatePath)
{
    platform::report::Report report;
    addReportDatasets(report, dm);
    report.loadFromFile(templatePath);
    platform::Dataset &estimates = dm.TbCost;
    // The walk moves the cursor of TbCost itself and ends past its last record; an empty register
    // prepares nothing.
    for (estimates.first(); !estimates.eof(); estimates.next())
        report.prepare();
}
