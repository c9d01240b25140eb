#pragma once

#include "platform/widgets/GridColumn.h"

#include <QTableView>

class QMenu;

namespace platform {

class DataSource;
class DatasetModel;

// A grid over a data source: its current row and the dataset's follow each other. Cells of
// editable fields are edited in place; Insert starts a new row; a typed row is saved when it is
// left or Enter is pressed on it; Escape throws its changes away after asking, and
// Ctrl+Delete deletes the row after its own confirmation.
class DbGrid : public QTableView
{
    Q_OBJECT

public:
    DbGrid(DataSource &source, QList<GridColumn> columns, QWidget *parent = nullptr);

    DataSource &source() const { return m_source; }
    DatasetModel *datasetModel() const { return m_model; }
    void setReadOnly(bool readOnly);
    // The grid's own menu: a right click opens it where it was, Shift+F10 or the Menu key at
    // the current row.
    void setContextMenu(QMenu *menu);
    // The columns as the user sees them now: in their order on screen, at their present
    // widths, hidden ones left out.
    QList<GridColumn> shownColumns() const;
    // Saves what is being typed and the row it belongs to, as when the row is left; an
    // unchanged new row is dropped. False, with the error told, when the row cannot be saved.
    bool finishRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void followDataset();

    DataSource &m_source;
    DatasetModel *m_model;
    bool m_following = false;
};

} // namespace platform
