/*
 * Goes through the named fields in the order given and stops at the first whose value counts as
 * missing for its type.
 */
#include "platform/db/RequiredFields.h"

#include "platform/db/Dataset.h"

namespace platform {

namespace {

bool isMissing(const Field &field)
{
    switch (field.type()) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Variant: return field.asString().trimmed().isEmpty();
    case FieldType::Date:
    case FieldType::DateTime: return field.isNull();
    // Zero counts as missing, so a field where 0 is a real answer must not be listed.
    default: return field.asFloat() == 0;
    }
}

} // namespace

QString FirstMissingField(const Dataset &dataset, const QStringList &fields)
{
    for (const QString &name : fields) {
        if (isMissing(dataset.fieldByName(name)))
            return name;
    }
    return {};
}

} // namespace platform
