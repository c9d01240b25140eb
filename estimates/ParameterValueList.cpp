#include "estimates/ParameterValueList.h"

#include "platform/widgets/FreeTextCombo.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

const int kChoicesRole = Qt::UserRole;
const int kValueColumn = 1;

} // namespace

// Offers the row's choices in a drop-down that keeps what is typed; rows without choices are
// typed plainly.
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
            auto *box = new platform::FreeTextCombo(parent);
            box->addItems(choices);
            editor = box;
        }
        // A click opens the editor at once, so the second click of a double click lands in it.
        QWidget *typedIn = qobject_cast<QComboBox *>(editor) ? static_cast<QComboBox *>(editor)->lineEdit() : editor;
        typedIn->installEventFilter(this->parent());
        m_open = editor;
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The opened list then highlights the value shown.
            const QString text = index.data(Qt::EditRole).toString();
            const int shown = box->findText(text);
            if (shown >= 0)
                box->setCurrentIndex(shown);
            else
                box->setEditText(text);
            // Whatever is typed first takes the place of the value, as in a plain cell.
            box->lineEdit()->selectAll();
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
    : QTableWidget(0, 2, parent)
    , m_delegate(new ChoiceDelegate(this))
{
    setHorizontalHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Значення")});
    setColumnWidth(0, 252);
    setColumnWidth(1, 316);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a value opens its editor at once (the editor window asks for it), so the
    // view's own delayed editing on a second click is left out.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::EditKeyPressed);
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
        const bool typing = editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus();
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The keys go on to the list, not to whatever the window would focus next.
        if (typing)
            setFocus();
    }
}

// A double click in a value being typed is a double click on its cell.
bool ParameterValueList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && currentRow() >= 0)
        emit cellDoubleClicked(currentRow(), kValueColumn);
    return QTableWidget::eventFilter(watched, event);
}

// Up and Down move between rows even while a value is typed: the typed text is handed to the
// list first, and the row reached is edited in turn.
void ParameterValueList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !(event->modifiers() & Qt::AltModifier)) {
        const int row = currentRow() + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < rowCount()) {
            commitTyping();
            setCurrentCell(row, kValueColumn);
        }
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// Reached with Tab, the list is typed into at once, as after a click on the value.
void ParameterValueList::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        editCurrentValue();
}
