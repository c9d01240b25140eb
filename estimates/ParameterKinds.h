#pragma once

// The format (`TypeParameter.ID_TypeValue`) of every parameter kind, read once per
// operation from TbTypeParameter without moving its cursor, which a list window shows.

#include <QHash>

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

    // Nothing when the kind is missing from TypeParameter.
    std::optional<int> format(int idTypeParameter) const;

private:
    QHash<int, int> m_formats;
};
