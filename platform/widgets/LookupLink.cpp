/*
 * Ties an integer field of one dataset to the rows of another that serves as its list. row turns
 * the field's value into a list position, and choose turns a position back into a key written
 * through FieldLink. Changes on either side end in the changed signal, on which a view asks for
 * row again.
 */
#include "platform/widgets/LookupLink.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/widgets/DatasetModel.h"
#include "platform/widgets/FieldLink.h"

namespace platform {

LookupLink::LookupLink(DataSource &source, const QString &fieldName, DataSource &listSource, const QString &keyField,
                       const QString &displayField, QObject *parent)
    : QObject(parent)
    , m_link(new FieldLink(source, fieldName, this))
    , m_list(listSource.dataset())
    , m_keyField(keyField)
{
    // The model tells the views from its own handlers of these signals. Held before it does,
    // released after, so that the views' cursor moves in between are known for what they are.
    const auto hold = [this] { m_listChanging = true; };
    const auto release = [this] {
        // Lowered before the signal, so views answering it find the list settled.
        m_listChanging = false;
        emit changed();
    };
    Dataset *list = &m_list;
    connect(list, &Dataset::aboutToReset, this, hold);
    connect(list, &Dataset::rowAboutToBeInserted, this, hold);
    connect(list, &Dataset::rowAboutToBeRemoved, this, hold);
    connect(list, &Dataset::rowAboutToMove, this, hold);
    // Qt calls slots in the order they were connected, so the model must be created between the
    // hold and release connections.
    m_model = new DatasetModel(m_list, {GridColumn{displayField, {}}}, this);
    m_model->setReadOnly(true);
    connect(list, &Dataset::reset, this, release);
    connect(list, &Dataset::rowInserted, this, release);
    connect(list, &Dataset::rowRemoved, this, release);
    connect(list, &Dataset::rowMoved, this, release);
    connect(list, &Dataset::rowChanged, this, release);
    connect(m_link, &FieldLink::changed, this, &LookupLink::changed);
}

int LookupLink::row() const
{
    const Field *bound = m_link->field();
    const Field *key = m_list.findField(m_keyField);
    if (!bound || bound->isNull() || !key || !m_list.isActive())
        return -1;
    const qint64 wanted = bound->value().toLongLong();
    for (int i = 0; i < m_list.rowCount(); ++i) {
        const QVariant value = m_list.rowValue(i, key->index());
        // A null key would convert to 0 and wrongly match a field holding 0. With duplicate keys
        // the first row wins.
        if (!value.isNull() && value.toLongLong() == wanted)
            return i;
    }
    return -1;
}

bool LookupLink::choose(int row)
{
    const Field *key = m_list.findField(m_keyField);
    if (!key || row < 0 || row >= m_list.rowCount())
        return false;
    // True means no error was raised, which includes a write that store skipped, as for a
    // read-only field.
    return m_link->write(key->textOf(m_list.rowValue(row, key->index())));
}

} // namespace platform
