#pragma once

// A report dataset: a data source's dataset seen by templates under a user name. It reads
// the dataset as it stands; a band that walks it puts the cursor back afterwards.

#include "platform/db/Dataset.h"

#include <QString>
#include <QVariant>

namespace platform::report {

class ReportDataset
{
public:
    ReportDataset(const QString &userName, Dataset &dataset)
        : m_userName(userName)
        , m_dataset(dataset)
    {}

    const QString &userName() const { return m_userName; }
    Dataset &dataset() const { return m_dataset; }

    // Throws Error naming the dataset and the field when the field does not exist.
    QVariant value(const QString &fieldName) const;

private:
    QString m_userName;
    Dataset &m_dataset;
};

} // namespace platform::report
