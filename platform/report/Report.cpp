/*
 * Holds a template with its file name and the datasets it may use, and hands both to a
 * ReportPreparer. clear resets the template and the name but leaves m_datasets as it is.
 */
#include "platform/report/Report.h"

#include "platform/report/TemplateFile.h"

#include <QFile>

namespace platform::report {

bool Report::loadFromFile(const QString &path)
{
    clear();
    if (!QFile::exists(path))
        return false;
    m_template = readTemplateFile(path);
    // Set only after the read has succeeded, so a throwing read leaves the name empty.
    m_fileName = path;
    return true;
}

void Report::clear()
{
    m_template = ReportTemplate();
    m_fileName.clear();
}

void Report::addDataset(const QString &userName, Dataset &dataset)
{
    // The entry refers to the dataset, which must therefore outlive it. Being held by pointer,
    // entries stay put when the vector grows.
    m_datasets.push_back(std::make_unique<ReportDataset>(userName, dataset));
}

ReportDataset *Report::findDataset(const QString &userName) const
{
    for (const auto &d : m_datasets)
        if (d->userName().compare(userName, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

QStringList Report::datasetNames() const
{
    QStringList names;
    for (const auto &d : m_datasets)
        names << d->userName();
    return names;
}

PreparedReport Report::prepare(const ReportPreparer::Progress &progress) const
{
    return ReportPreparer(m_template, [this](const QString &name) { return findDataset(name); }).prepare(progress);
}

} // namespace platform::report
