/*
 * Couples a table view to a dataset's current record in both directions. followDataset() brings
 * the dataset's position into the view, while the handler of the view's row changes asks the
 * dataset to move; m_following is raised during the first, so that it does not set off the second.
 * Typed cells go through the model into the current row, and posting, inserting, deleting and
 * cancelling run inside guarded(), whose false result tells that the step failed.
 */
#include "platform/widgets/DbGrid.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/widgets/DatasetModel.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

namespace platform {

namespace {

// A cell greyed by its own colour stays so on the current row: its text there is the highlight's,
// halfway to the highlight itself.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // With white highlighted text on a highlight of (0, 120, 215), the greyed text comes out as
    // (127, 187, 235).
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(Qt::ForegroundRole).isValid())
            return;
        const QColor text = option->palette.color(QPalette::HighlightedText);
        const QColor back = option->palette.color(QPalette::Highlight);
        option->palette.setColor(
            QPalette::HighlightedText,
            QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2, (text.blue() + back.blue()) / 2));
    }
};

} // namespace

DbGrid::DbGrid(DataSource &source, QList<GridColumn> columns, QWidget *parent)
    : QTableView(parent)
    , m_source(source)
    , m_model(new DatasetModel(source.dataset(), columns, this))
{
    // While rows come and go the view moves its own cursor; that must not move the dataset's
    // (it would post the very row being cancelled). Connected before the view connects.
    const auto hold = [this] { m_following = true; };
    // The flag drops only once the rows are in place; then the view is put on the dataset's row,
    // whatever its own cursor did in between.
    const auto release = [this] {
        m_following = false;
        followDataset();
    };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeMoved, this, hold);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, release);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, release);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, release);
    connect(m_model, &QAbstractItemModel::modelReset, this, release);
    // Needed before the column widths and selectionModel() below: the header has no sections
    // without a model, and setModel() makes a new selection model, to which the row handler is
    // then tied.
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setHighlightSections(false);
    // A width of zero or less leaves the column at the header's default.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
    }

    Dataset &dataset = source.dataset();
    connect(&dataset, &Dataset::currentChanged, this, [this] { followDataset(); });
    connect(&dataset, &Dataset::reset, this, [this] { followDataset(); });
    // With the dataset on row 2, a click on row 5 calls moveTo(5). If that fails and recNo() is
    // still 2, followDataset() takes the cursor back there. A move to the row the dataset already
    // has stops here, so it cannot disturb a row being edited.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_following || !current.isValid() || current.row() == m_source.dataset().recNo())
            return;
        // A row that cannot be left (its post was refused) keeps the cursor.
        if (!guarded([&] { m_source.dataset().moveTo(current.row()); }))
            followDataset();
    });
    followDataset();
}

void DbGrid::setContextMenu(QMenu *menu)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(viewport()->mapToGlobal(at)); });
}

// The edit triggers also serve as the mark of an editable grid: keyPressEvent() reads them, so
// NoEditTriggers switches off Insert and Ctrl+Delete as well.
void DbGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
    // Tab steps through the cells only where they are typed into; else it goes on to the next field.
    setTabKeyNavigation(!readOnly);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
}

bool DbGrid::finishRow()
{
    QWidget *editor = QApplication::focusWidget();
    // The focus may sit in a child of a compound editor, so climb to the widget directly under the
    // viewport; this ends in null when the focus is outside the cells.
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (editor && state() == QAbstractItemView::EditingState) {
        // The value must reach the model before the editor goes. NoHint keeps closeEditor() from
        // posting, so the row is saved once, below, where the result can be returned.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return guarded([this] { m_source.dataset().checkBrowseMode(); });
}

// Enter in a cell saves its row at once, as leaving the row would; a row the dataset moved to
// by itself is left to whoever moved it.
void DbGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Qt's delegate gives this hint for Enter, after committing the value; Tab and Escape come
    // with other hints and do not post here.
    if (hint == QAbstractItemDelegate::SubmitModelCache && !m_following && m_source.dataset().isEditing())
        guarded([this] { m_source.dataset().post(); });
}

void DbGrid::followDataset()
{
    const int row = m_source.dataset().recNo();
    // Two negative rows do not count as equal: an invalid index also has row -1, and a leftover
    // selection still has to be cleared.
    if (row == currentIndex().row() && row >= 0)
        return;
    m_following = true;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else {
        // Keeps the user's column across row changes; with no current cell, -1 becomes column 0.
        const int column = std::max(currentIndex().column(), 0);
        const QModelIndex index = m_model->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_following = false;
}

// The row commands are tested before the base class sees the key, since AnyKeyPressed could
// otherwise open a cell editor with it.
void DbGrid::keyPressEvent(QKeyEvent *event)
{
    Dataset &dataset = m_source.dataset();
    const bool editable = editTriggers() != QAbstractItemView::NoEditTriggers && dataset.canModify();
    if (editable && event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        if (!dataset.isEmpty() && Dialogs::confirm(this, QStringLiteral("Видалити запис?")))
            guarded([&] { dataset.deleteRecord(); });
        // The key is used up even when the user declines or there is no row.
        return;
    }
    if (editable && event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        guarded([&] { dataset.insert(); });
        return;
    }
    // While a cell editor is open, Escape and Enter concern the cell; only with it closed do they
    // concern the whole row.
    const bool rowPending = dataset.isEditing() && state() != QAbstractItemView::EditingState;
    if (rowPending && event->key() == Qt::Key_Escape) {
        if (!dataset.isModified() || Dialogs::confirm(this, QStringLiteral("Відкинути введене в цьому рядку?")))
            guarded([&] { dataset.cancel(); });
        return;
    }
    if (rowPending && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        guarded([&] { dataset.post(); });
        return;
    }
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && contextMenuPolicy() == Qt::CustomContextMenu) {
        // The keyboard's menu opens at the current row, where a click would.
        const QRect cell = visualRect(currentIndex());
        // Takes the same path as a right click, in viewport coordinates as setContextMenu()
        // expects. Without a current cell the rectangle is invalid, and the menu opens at the top
        // left corner.
        emit customContextMenuRequested(cell.isValid() ? cell.center() : QPoint(0, 0));
        return;
    }
    QTableView::keyPressEvent(event);
}

QList<GridColumn> DbGrid::shownColumns() const
{
    QList<GridColumn> out;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Columns are stored by logical index but walked by screen position: with A, B, C, where C
        // was dragged to the front and B hidden, the logical indexes run 2, 0, 1 and the result is
        // C, A.
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        GridColumn column = m_model->columns().at(logical);
        column.title = m_model->headerData(logical, Qt::Horizontal).toString();
        column.width = header->sectionSize(logical);
        out << column;
    }
    return out;
}

} // namespace platform
