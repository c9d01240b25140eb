#include "estimates/ParameterValueList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

const int kChoicesRole = Qt::UserRole;
const int kValueColumn = 1;
const int kVisibleChoices = 20;

} // namespace

// Offers the row's choices in an editable drop-down; rows without choices are typed plainly.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList choices = index.data(kChoicesRole).toStringList();
        QWidget *editor = nullptr;
        if (choices.isEmpty()) {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        } else {
            auto *box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setMaxVisibleItems(kVisibleChoices);
            box->addItems(choices);
            editor = box;
        }
        m_open = editor;
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The arrow keys then step on from the value shown.
            const QString text = index.data(Qt::EditRole).toString();
            const int shown = box->findText(text);
            if (shown >= 0)
                box->setCurrentIndex(shown);
            else
                box->setEditText(text);
        } else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

    QWidget *openEditor() const { return m_open; }

private:
    mutable QPointer<QWidget> m_open;
};

ParameterValueList::ParameterValueList(QWidget *parent)
    : QTableWidget(0, 2, parent), m_delegate(new ChoiceDelegate(this))
{
    setHorizontalHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Значення")});
    setColumnWidth(0, 252);
    setColumnWidth(1, 316);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setItemDelegateForColumn(kValueColumn, m_delegate);
    connect(this, &QTableWidget::itemChanged, this, &ParameterValueList::contentsChanged);
}

void ParameterValueList::clearRows()
{
    setRowCount(0);
    emit contentsChanged();
}

void ParameterValueList::appendRow(const QString &key, const QString &value)
{
    const int row = rowCount();
    setRowCount(row + 1);
    auto *keyItem = new QTableWidgetItem(key);
    keyItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, 0, keyItem);
    setItem(row, kValueColumn, new QTableWidgetItem(value));
}

QString ParameterValueList::value(int row) const
{
    const QTableWidgetItem *cell = item(row, kValueColumn);
    return cell ? cell->text() : QString();
}

QStringList ParameterValueList::values() const
{
    QStringList texts;
    for (int row = 0; row < rowCount(); ++row)
        texts << value(row);
    return texts;
}

void ParameterValueList::setChoices(int row, const QStringList &choices)
{
    if (QTableWidgetItem *cell = item(row, kValueColumn)) {
        const QSignalBlocker quiet(this);
        cell->setData(kChoicesRole, choices);
    }
}

QStringList ParameterValueList::choices(int row) const
{
    const QTableWidgetItem *cell = item(row, kValueColumn);
    return cell ? cell->data(kChoicesRole).toStringList() : QStringList();
}

void ParameterValueList::editCurrentValue()
{
    if (currentRow() >= 0 && state() != QAbstractItemView::EditingState)
        edit(model()->index(currentRow(), kValueColumn));
}

void ParameterValueList::commitTyping()
{
    if (QWidget *editor = m_delegate->openEditor(); editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
