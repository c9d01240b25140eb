#include "estimates/ParameterKinds.h"

#include "platform/db/Dataset.h"

ParameterKinds::ParameterKinds(platform::Dataset &kinds)
{
    if (!kinds.isActive())
        return;
    const int key = kinds.fieldByName(QStringLiteral("ID_TypeParameter")).index();
    const int format = kinds.fieldByName(QStringLiteral("ID_TypeValue")).index();
    for (int row = 0; row < kinds.rowCount(); ++row) {
        const QVariant id = kinds.rowValue(row, key);
        if (!id.isNull())
            m_formats.insert(id.toInt(), kinds.rowValue(row, format).toInt());
    }
}

std::optional<int> ParameterKinds::format(int idTypeParameter) const
{
    const auto it = m_formats.constFind(idTypeParameter);
    return it == m_formats.constEnd() ? std::nullopt : std::optional<int>(*it);
}
