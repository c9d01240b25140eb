#pragma once

#include "platform/widgets/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

namespace platform {

class Dataset;

// The rows of a dataset as a table, column by field. Edits go into the dataset's current row;
// the row is posted when the dataset leaves it.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    DatasetModel(Dataset &dataset, QList<GridColumn> columns, QObject *parent = nullptr);

    Dataset &dataset() const { return m_dataset; }
    const QList<GridColumn> &columns() const { return m_columns; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // A remark on the cells of one field's column, row by row: a cell that has one shows greyed,
    // with the remark as its hint. remarksChanged() has them asked again.
    void setRemark(const QString &field, std::function<QString(int row)> remark);
    void remarksChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void resolveFields();

    Dataset &m_dataset;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndexes; // -1 for a field the dataset does not have
    QString m_remarkField;
    std::function<QString(int row)> m_remark;
    bool m_readOnly = false;
    int m_indicatorRow = -1;
};

} // namespace platform
