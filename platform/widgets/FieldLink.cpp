/*
 * Relays a dataset's signals to one bound control and carries text back into the field. The field
 * is looked up by name at each use, so no Field pointer is held between calls, and a missing field
 * reads as empty text.
 */
#include "platform/widgets/FieldLink.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/widgets/ErrorReport.h"

namespace platform {

FieldLink::FieldLink(DataSource &source, const QString &fieldName, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_fieldName(fieldName)
{
    Dataset *d = &source.dataset();
    for (auto signal : {&Dataset::currentChanged, &Dataset::rowChanged})
        connect(d, signal, this, &FieldLink::changed);
    connect(d, &Dataset::reset, this, &FieldLink::changed);
    connect(d, &Dataset::stateChanged, this, &FieldLink::changed);
    // A direct call within one thread, so an exception from the control's handler travels back
    // into the dataset's emit.
    connect(d, &Dataset::updateRecord, this, &FieldLink::commitRequested);
}

bool FieldLink::isEditing() const { return m_source.dataset().isEditing(); }

Field *FieldLink::field() const { return m_source.dataset().findField(m_fieldName); }

QString FieldLink::text() const
{
    const Field *f = field();
    return f ? f->asString() : QString();
}

QString FieldLink::displayText() const
{
    const Field *f = field();
    return f ? f->displayText() : QString();
}

void FieldLink::beginEdit()
{
    Dataset &d = m_source.dataset();
    if (d.isActive() && !d.isEditing())
        guarded([&] { d.edit(); });
}

void FieldLink::store(const QString &text)
{
    Field *f = field();
    // Unchanged text stops here, so leaving a control untouched does not put the dataset into
    // editing.
    if (!f || f->isReadOnly() || f->isCalculated() || text == f->asString())
        return;
    m_source.dataset().edit();
    f->setValue(text);
}

bool FieldLink::write(const QString &text)
{
    return guarded([&] { store(text); });
}

} // namespace platform
