#pragma once

// A name bound to a dataset. Details follow their master through it, and windows bind their
// grids and edits to it.

#include <QObject>
#include <QString>

namespace platform {

class Dataset;

class DataSource : public QObject
{
    Q_OBJECT

public:
    DataSource(const QString &name, Dataset &dataset, QObject *parent = nullptr)
        : QObject(parent)
        , m_name(name)
        , m_dataset(dataset)
    {}

    const QString &name() const { return m_name; }
    Dataset &dataset() const { return m_dataset; }

private:
    QString m_name;
    Dataset &m_dataset;
};

} // namespace platform
