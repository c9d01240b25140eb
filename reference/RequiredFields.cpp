/*
 * Finds the first field, in the order of the given names, that counts as missing; an empty result
 * means that none is.
 */
#include "reference/RequiredFields.h"

#include "platform/db/Dataset.h"

namespace {

bool isMissing(const platform::Field &field)
{
    switch (field.type()) {
    case platform::FieldType::Text:
    case platform::FieldType::Memo:
    case platform::FieldType::Variant:
        // Text of spaces alone counts as missing.
        return field.asString().trimmed().isEmpty();
    case platform::FieldType::Date:
    case platform::FieldType::DateTime:
        return field.isNull();
    default:
        // A number equal to 0 counts as missing.
        return field.asFloat() == 0;
    }
}

} // namespace

QString FirstMissingField(const platform::Dataset &dataset, const QStringList &fields)
{
    for (const QString &name : fields) {
        if (isMissing(dataset.fieldByName(name)))
            return name;
    }
    return {};
}
