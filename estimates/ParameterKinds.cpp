/*
 * Copies the parameter kinds into a hash by their ID, reading cells by row and column so that the
 * dataset's cursor stays put. Later changes to the table do not show in the copy. An inactive
 * dataset gives an empty one, and every lookup then finds nothing.
 */
#include "estimates/ParameterKinds.h"

#include "platform/db/Dataset.h"

ParameterKinds::ParameterKinds(platform::Dataset &kinds)
{
    if (!kinds.isActive())
        return;
    const int key = kinds.fieldByName(QStringLiteral("ID_TypeParameter")).index();
    const int format = kinds.fieldByName(QStringLiteral("ID_TypeValue")).index();
    const int name = kinds.fieldByName(QStringLiteral("Name")).index();
    for (int row = 0; row < kinds.rowCount(); ++row) {
        const QVariant id = kinds.rowValue(row, key);
        // A null ID would turn into 0 and pass for a real kind. Of rows with the same ID, the last
        // one read wins.
        if (!id.isNull())
            m_kinds.insert(id.toInt(), {kinds.rowValue(row, format).toInt(), kinds.rowValue(row, name).toString()});
    }
}

const ParameterKinds::Kind *ParameterKinds::find(int idTypeParameter) const
{
    // The pointer returned leads into the hash, so it must not outlive this object.
    const auto it = m_kinds.constFind(idTypeParameter);
    return it == m_kinds.constEnd() ? nullptr : &*it;
}

std::optional<int> ParameterKinds::format(int idTypeParameter) const
{
    const Kind *kind = find(idTypeParameter);
    return kind ? std::optional<int>(kind->format) : std::nullopt;
}
