#pragma once

// The template file: XML of our own, UTF-8, extension ".fr3", one element per page, band and
// object, so that a changed template reads well in a diff.

#include "platform/Errors.h"
#include "platform/report/ReportTemplate.h"

namespace platform::report {

// A file that is not a template of ours, is cut short or holds what we do not know.
class TemplateError : public Error
{
public:
    using Error::Error;
};

ReportTemplate parseTemplate(const QByteArray &xml);
QByteArray serializeTemplate(const ReportTemplate &report);

// Throws TemplateError naming the file.
ReportTemplate readTemplateFile(const QString &path);
void writeTemplateFile(const ReportTemplate &report, const QString &path);

} // namespace platform::report
