#pragma once

// The prepared report file: the pages as the preview shows them, edits included, so that a
// report can be opened again without its data. XML of our own, UTF-8, versioned, extension
// ".fp3", one element per page and per placed item.

#include "platform/Errors.h"
#include "platform/report/PreparedReport.h"

namespace platform::report {

inline constexpr char kPreparedReportExtension[] = "fp3";

// A file that is not a prepared report of ours, is cut short or holds what we do not know.
class PreparedReportError : public Error
{
public:
    using Error::Error;
};

PreparedReport parsePreparedReport(const QByteArray &xml);
QByteArray serializePreparedReport(const PreparedReport &report);

// Both throw PreparedReportError naming the file. Writing goes to a temporary file that
// replaces the old one only once it is complete, so a failed save leaves the old file whole.
PreparedReport readPreparedReportFile(const QString &path);
void writePreparedReportFile(const PreparedReport &report, const QString &path);

} // namespace platform::report
