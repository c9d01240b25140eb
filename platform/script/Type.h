#pragma once

// The declared type of a variable, parameter or function result. Assignments convert to it;
// Variant takes any value as it is.

#include "platform/script/Value.h"

#include <QHash>

#include <memory>

namespace platform::script {

enum class TypeKind { Variant, Integer, Real, Bool, Char, Text, StaticArray, DynamicArray };

struct Type
{
    TypeKind kind = TypeKind::Variant;
    // Arrays only.
    qint64 low = 0;
    qint64 high = -1;
    std::shared_ptr<const Type> element;

    // The value a fresh variable of this type holds.
    Value initial() const;
    // The value converted for storing in a variable of this type; throws
    // platform::ConversionError when it does not fit.
    Value convert(const Value &value) const;
};

using TypeRef = std::shared_ptr<const Type>;
// Type names as a script knows them, in upper case.
using TypeNames = QHash<QString, TypeRef>;

// The shared instance of a simple kind.
TypeRef simpleType(TypeKind kind);

} // namespace platform::script
