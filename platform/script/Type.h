#pragma once

// The declared type of a variable, parameter or function result. Assignments convert to it;
// Variant takes any value as it is.

#include "platform/script/Value.h"

#include <QHash>

#include <memory>

namespace platform::script {

// Exception is the variable of an "on E: EClass do" handler. OpenArray is a parameter written
// "array of T": it takes any array, seen from index 0. ORDER TYPEKIND: simpleType's table.
enum class TypeKind { Variant, Integer, Real, Bool, Char, Text, Exception, Date, StaticArray, DynamicArray, OpenArray };

struct Type
{
    TypeKind kind = TypeKind::Variant;
    // Arrays only.
    qint64 low = 0;
    qint64 high = -1;
    std::shared_ptr<const Type> element;

    bool isArray() const { return kind >= TypeKind::StaticArray; }
    // Numbers have no reading of Null: a script that stores one in them gets an error, not 0.
    bool refusesNull() const;

    // Whether convert() would give the value back as it is: the store needs no conversion.
    bool holds(const Value &value) const
    {
        switch (kind) {
        case TypeKind::Variant:
        case TypeKind::Exception: return true;
        case TypeKind::Integer: return value.kind() == Value::Kind::Int;
        case TypeKind::Real: return value.kind() == Value::Kind::Real;
        case TypeKind::Date: return value.kind() == Value::Kind::Date;
        case TypeKind::Bool: return value.kind() == Value::Kind::Bool;
        case TypeKind::Char:
        case TypeKind::Text: return value.kind() == Value::Kind::Text;
        case TypeKind::DynamicArray: return value.kind() == Value::Kind::Array;
        case TypeKind::StaticArray:
        case TypeKind::OpenArray: break; // copied on every store
        }
        return false;
    }
    // The value a fresh variable of this type holds.
    Value initial() const;
    // The value converted for storing in a variable of this type; throws
    // platform::ConversionError when it does not fit.
    Value convert(const Value &value) const;
};

using TypeRef = std::shared_ptr<const Type>;

// The message for Null stored in a numeric variable; `name` may be empty.
QString nullToNumber(const QString &name);
// Type names as a script knows them, in upper case.
using TypeNames = QHash<QString, TypeRef>;

// The shared instance of a simple kind.
TypeRef simpleType(TypeKind kind);

} // namespace platform::script
