/*
 * Finds a declared column by name and sorts field types and values into the groups that conversion
 * and filtering branch on.
 */
#include "platform/db/FieldType.h"

namespace platform {

const FieldDef *TableDef::field(const QString &fieldName) const
{
    // An exact spelling wins over one differing in case, even if it stands later, hence two
    // passes. The pointer leads into fields and holds until that list changes.
    for (const FieldDef &f : fields) {
        if (f.name == fieldName)
            return &f;
    }
    for (const FieldDef &f : fields) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

bool isNumeric(FieldType type)
{
    return type == FieldType::AutoInc || type == FieldType::Integer || type == FieldType::Float;
}

bool isTextual(FieldType type) { return type == FieldType::Text || type == FieldType::Memo; }

bool holdsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::Long: return true;
    default: return false;
    }
}

} // namespace platform
