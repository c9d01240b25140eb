#include "platform/db/FieldType.h"

namespace platform {

const FieldDef *TableDef::field(const QString &fieldName) const
{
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

} // namespace platform
