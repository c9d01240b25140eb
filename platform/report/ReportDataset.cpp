/*
 * Reads a field from the row its dataset stands on.
 */
#include "platform/report/ReportDataset.h"

#include "platform/Errors.h"
#include "platform/db/Dataset.h"

namespace platform::report {

QVariant ReportDataset::value(const QString &fieldName) const
{
    // A closed dataset counts as lacking the field; an open, empty one gives a null QVariant.
    Field *field = dataset().isActive() ? dataset().findField(fieldName) : nullptr;
    if (!field)
        throw Error(QStringLiteral("Поле «%1» не знайдено в наборі даних «%2»").arg(fieldName, m_userName));
    return dataset().isEmpty() ? QVariant() : field->value();
}

} // namespace platform::report
