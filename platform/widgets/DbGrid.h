#pragma once

#include "platform/widgets/GridColumn.h"

#include <QTableView>

namespace platform {

class DataSource;
class DatasetModel;

// A grid over a data source: its current row and the dataset's follow each other. Cells of
// editable fields are edited in place; Insert starts a new row, Escape cancels the row's
// changes and Ctrl+Delete deletes the row after its own confirmation.
class DbGrid : public QTableView
{
    Q_OBJECT

public:
    DbGrid(DataSource &source, QList<GridColumn> columns, QWidget *parent = nullptr);

    DataSource &source() const { return m_source; }
    DatasetModel *datasetModel() const { return m_model; }
    void setReadOnly(bool readOnly);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followDataset();

    DataSource &m_source;
    DatasetModel *m_model;
    bool m_following = false;
};

} // namespace platform
