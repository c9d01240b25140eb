#pragma once

// The format (`TypeParameter.ID_TypeValue`) and name of every parameter kind, read once per
// operation from TbTypeParameter without moving its cursor, which a list window shows.

#include <QHash>
#include <QString>

#include <optional>

namespace platform {
class Dataset;
}

// Formats that the operations treat apart.
inline constexpr int kMoneyFormat = 3; // "грошове": never a parameter row of a section

class ParameterKinds
{
public:
    explicit ParameterKinds(platform::Dataset &kinds);

    struct Kind
    {
        int format = 0;
        QString name;
    };

    // Null when the kind is missing from TypeParameter.
    const Kind *find(int idTypeParameter) const;
    // Nothing when the kind is missing from TypeParameter.
    std::optional<int> format(int idTypeParameter) const;

private:
    QHash<int, Kind> m_kinds;
};
