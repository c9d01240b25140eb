#pragma once

// Printing an estimate without windows: the report of the current estimate of the register,
// from a template file, written as PDF or a spreadsheet.

#include "platform/report/PreparedReport.h"

#include <QString>

class TDM4;

// What an estimate's report and its files are called: "Кошторис 4-2026" for number "4/2026".
// Characters that a file name cannot hold become "-", so the number never reaches a folder.
QString estimateReportName(const QString &number);

// The default template of a working folder.
QString defaultTemplatePath(const QString &workDir);

// Loads the template (a missing file gives the empty report) and prepares it over the data
// module's report datasets as they stand.
platform::report::PreparedReport prepareFromTemplate(TDM4 &dm, const QString &templatePath);

// The same, written as PDF. Returns the number of pages.
int printToPdf(TDM4 &dm, const QString &templatePath, const QString &pdfPath);

// Prepares the report of each estimate of the register in turn and prints nothing: what the
// template's script writes back (the sums, the VAT) is then in every estimate.
void priceEveryEstimate(TDM4 &dm, const QString &templatePath);
