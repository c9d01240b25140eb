#pragma once

// A prepared report as one spreadsheet: every page below the one before, each row of texts on
// paper a row of cells, one column for each left edge the texts line up on. A text that is a
// number alone becomes a number cell with the report's format; bold, alignment and frames stay.

class QString;

namespace platform::report {

struct PreparedReport;

// Throws Error when the file cannot be written.
void writeXlsx(const PreparedReport &report, const QString &path);

} // namespace platform::report
