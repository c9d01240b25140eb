#pragma once

// Datasets of the data module reached by name, and free SQL in its QuerySQL: what report
// templates use to move through the data, filter it, read and write it and run their own
// queries, and what the estimate card fills its lists from. It keeps no state of its own and
// acts through what TDM4 offers to everyone, so one can be made wherever it is needed.

#include <QStringList>
#include <QVariant>

class TDM4;

namespace platform {
class Dataset;
}

class NamedAccess
{
public:
    explicit NamedAccess(TDM4 &dm)
        : m_dm(dm)
    {}

    // A dataset name is "DM4." and a component name, in any letter case. Unknown names and
    // fields give the defaults and raise nothing; errors of the store pass to the caller.
    enum class Navigation { Next, Prior, Eof, Bof, First, Last };
    void FillListFromQuery(const QString &sql, QStringList &list);
    bool OpenQuerySQL(const QString &sql);
    bool FilterDataset(const QString &name, const QString &filter);
    int DatasetRecordCount(const QString &name);
    bool NavigateDataset(const QString &name, Navigation operation);
    QVariant GetDatasetValue(const QString &name, const QString &fieldName);
    void SetDatasetValue(const QString &name, const QString &fieldName, const QVariant &value);
    bool LocateDatasetRecord(const QString &name, const QString &fieldName, const QVariant &value);
    // The table or query a dataset name stands for; null when it names none.
    platform::Dataset *FindDataset(const QString &name) const;

private:
    TDM4 &m_dm;
};
