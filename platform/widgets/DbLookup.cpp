#include "platform/widgets/DbLookup.h"

#include "platform/widgets/DatasetModel.h"
#include "platform/widgets/LookupLink.h"

namespace platform {

DbLookupCombo::DbLookupCombo(DataSource &source, const QString &fieldName, DataSource &listSource,
                             const QString &keyField, const QString &displayField, QWidget *parent)
    : QComboBox(parent)
    , m_link(new LookupLink(source, fieldName, listSource, keyField, displayField, this))
{
    setObjectName(fieldName);
    setEditable(false);
    setModel(m_link->model());
    // activated comes from the user only; the combo's own index moves as rows come and go.
    connect(this, &QComboBox::activated, this, [this](int row) {
        m_link->choose(row);
        showValue();
    });
    connect(m_link, &LookupLink::changed, this, &DbLookupCombo::showValue);
    showValue();
}

void DbLookupCombo::showValue() { setCurrentIndex(m_link->row()); }

DbLookupList::DbLookupList(DataSource &source, const QString &fieldName, DataSource &listSource,
                           const QString &keyField, const QString &displayField, QWidget *parent)
    : QListView(parent)
    , m_link(new LookupLink(source, fieldName, listSource, keyField, displayField, this))
{
    setObjectName(fieldName);
    setModel(m_link->model());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicks and arrow keys move the view's cursor, and so do showing the field and the list's
    // rows coming and going; only the first are the user's choice.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_showing || m_link->isListChanging() || !current.isValid())
            return;
        m_link->choose(current.row());
        // The view selects the row it moved to after telling of the move; a choice that did
        // not take is put right once it is done.
        QMetaObject::invokeMethod(this, &DbLookupList::showValue, Qt::QueuedConnection);
    });
    connect(m_link, &LookupLink::changed, this, &DbLookupList::showValue);
    showValue();
}

void DbLookupList::showValue()
{
    const int row = m_link->row();
    if (row == currentIndex().row() && selectionModel()->isRowSelected(row))
        return;
    m_showing = true;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else {
        const QModelIndex index = m_link->model()->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    m_showing = false;
}

} // namespace platform
