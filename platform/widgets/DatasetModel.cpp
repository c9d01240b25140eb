/*
 * Shows a dataset as a Qt table model, with a fixed list of columns each bound to a field by name.
 * No cell values are kept here: views ask for them and they are read from the dataset at once. The
 * dataset's signals are passed on as the model's own notices, so each "about to" signal has to
 * come before its change and the matching one after it. Edits go the other way, through setData
 * into the dataset's current row.
 */
#include "platform/widgets/DatasetModel.h"

#include "platform/db/Dataset.h"
#include "platform/widgets/ErrorReport.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

DatasetModel::DatasetModel(Dataset &dataset, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
    , m_columns(std::move(columns))
{
    // Needed before any view asks for a cell, as the dataset may already hold rows.
    resolveFields();
    connect(&dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(&dataset, &Dataset::reset, this, [this] {
        // A reset may bring other fields or another order, so the indexes are looked up again
        // before views are let back in.
        resolveFields();
        endResetModel();
    });
    connect(&dataset, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&dataset, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(&dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&dataset, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    // Qt wants the row to insert before, counted while the moved row is still in place: moving 2
    // to 5 passes 6, moving 5 to 2 passes 2.
    connect(&dataset, &Dataset::rowAboutToMove, this,
            [this](int from, int to) { beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); });
    connect(&dataset, &Dataset::rowMoved, this, [this] { endMoveRows(); });
    connect(&dataset, &Dataset::rowChanged, this, [this](int row) {
        // A row outside the table would give an invalid index, so it is not announced.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // The row indicator marks the current row and its state.
    const auto indicator = [this] {
        const int previous = m_indicatorRow;
        m_indicatorRow = m_dataset.recNo();
        const int count = rowCount();
        // The row left behind is redrawn too, to lose its mark. It may lie past the end after a
        // removal, hence the range check.
        for (int row : {previous, m_indicatorRow}) {
            if (row >= 0 && row < count)
                emit headerDataChanged(Qt::Vertical, row, row);
        }
    };
    connect(&dataset, &Dataset::currentChanged, this, indicator);
    connect(&dataset, &Dataset::stateChanged, this, indicator);
}

// Keeps one entry per column, in the columns' order. A column whose field the dataset lacks gets
// -1: it stays in the table with its title, but its cells are empty and cannot be edited.
void DatasetModel::resolveFields()
{
    m_fieldIndexes.clear();
    for (const GridColumn &c : m_columns) {
        const Field *f = m_dataset.findField(c.field);
        m_fieldIndexes << (f ? f->index() : -1);
    }
}

// The function is called anew for each cell drawn or hovered, so whatever it captures has to live
// as long as it is set here. An empty function turns remarks off.
void DatasetModel::setRemark(const QString &field, std::function<QString(int row)> remark)
{
    m_remarkField = field;
    m_remark = std::move(remark);
    remarksChanged();
}

void DatasetModel::remarksChanged()
{
    // No early exit: several columns may show the same field. An empty table is passed over, since
    // its last row would be -1.
    for (int column = 0; column < columnCount(); ++column) {
        if (m_columns[column].field.compare(m_remarkField, Qt::CaseInsensitive) == 0 && rowCount() > 0)
            emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::ForegroundRole, Qt::ToolTipRole});
    }
}

// A valid parent is a cell, and cells of a flat table have no children; Qt expects zero there.
int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_dataset.rowCount(); }

int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int fieldIndex = m_fieldIndexes.value(index.column(), -1);
    if (fieldIndex < 0)
        return {};
    const Field &field = m_dataset.field(fieldIndex);
    switch (role) {
    case Qt::ForegroundRole:
    case Qt::ToolTipRole: {
        // Field names are compared without letter case, here as in remarksChanged, so that the
        // cells announced are the cells that carry remarks.
        if (!m_remark || m_columns[index.column()].field.compare(m_remarkField, Qt::CaseInsensitive) != 0)
            return {};
        const QString remark = m_remark(index.row());
        if (remark.isEmpty())
            return {};
        if (role == Qt::ToolTipRole)
            return remark;
        // A cell with a remark is drawn in the palette's disabled text colour, which follows the
        // user's theme.
        return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    }
    case Qt::DisplayRole: return field.displayTextOf(m_dataset.rowValue(index.row(), fieldIndex));
    case Qt::EditRole: return field.textOf(m_dataset.rowValue(index.row(), fieldIndex));
    case Qt::TextAlignmentRole:
        if (m_columns[index.column()].centered)
            return int(Qt::AlignCenter);
        // Centring wins over `left`, and `left` over the field's type: a numeric field goes right
        // only when the column asks for neither.
        if (m_columns[index.column()].left || !isNumeric(field.type()))
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Only the current row has a mark; the others return nothing, so Qt's usual row numbers do
        // not appear.
        if (role != Qt::DisplayRole || section != m_dataset.recNo())
            return {};
        switch (m_dataset.state()) {
        case Dataset::State::Insert: return QStringLiteral("*");
        case Dataset::State::Edit: return QStringLiteral("I");
        default: return QStringLiteral("▶");
        }
    }
    if (section < 0 || section >= columnCount())
        return {};
    const GridColumn &c = m_columns[section];
    if (role == Qt::DisplayRole)
        return c.title.isEmpty() ? c.field : c.title;
    if (role == Qt::TextAlignmentRole)
        return int(c.centered || c.titleCentered ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int fieldIndex = m_fieldIndexes.value(index.column(), -1);
    // The index is tested before the field is fetched, as -1 names no field.
    if (m_readOnly || fieldIndex < 0 || !m_dataset.canModify())
        return flags;
    const Field &field = m_dataset.field(fieldIndex);
    if (!field.isReadOnly() && !field.isCalculated())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags are asked again because setData can be called without an editor, and the dataset
    // may have stopped taking changes since one was opened.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int fieldIndex = m_fieldIndexes.value(index.column(), -1);
    if (data(index, Qt::EditRole).toString() == value.toString())
        return true; // an editor opened and closed unchanged changes nothing
    // A value the field refuses is told at once and the cell keeps what it had.
    return guarded([&] {
        // The field's setValue takes no row, so the dataset has to stand on the edited row first.
        // If it is there already it is not moved.
        if (m_dataset.recNo() != index.row())
            m_dataset.moveTo(index.row());
        m_dataset.edit();
        m_dataset.field(fieldIndex).setValue(value);
    });
}

} // namespace platform
