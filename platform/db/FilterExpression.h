#pragma once

// A dataset's Filter text, parsed once into a tree that tests the rows one by one.
// Comparisons of fields with values or with each other, joined by and, or, not and brackets:
//   Name = 'Ков*' and not (Area > 100.5) or [Order_Number] = Null

#include "platform/db/FieldType.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

struct FilterField
{
    int index;
    FieldType type;
};

class FilterExpression
{
public:
    // Field names are looked up through `resolve` (the caller compares them without letter
    // case; nullopt = unknown). Throws DatabaseError for a text that does not parse or names an
    // unknown field; the message quotes the whole filter text and says what is wrong and where
    // (1-based character position), in Ukrainian.
    static FilterExpression parse(const QString &text,
                                  const std::function<std::optional<FilterField>(const QString &name)> &resolve);

    // values[i] is the value of the field whose FilterField::index is i.
    bool matches(const QVariant *values) const;

    struct Node; // the kinds of node are private to FilterExpression.cpp

private:
    explicit FilterExpression(std::shared_ptr<const Node> root)
        : m_root(std::move(root))
    {}

    // Shared and immutable, so that copies made by datasets and their clones cost nothing.
    std::shared_ptr<const Node> m_root;
};

} // namespace platform
