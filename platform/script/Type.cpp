/*
 * Gives each declared type its fresh value and its store conversion. A store passes through
 * convert(), which returns a fitting value untouched, reads another kind through Value's own
 * conversions, or throws ConversionError. For static and open arrays it calls copyArray(), which
 * converts item by item and so recurses through nested arrays. The kinds without bounds or element
 * come from one shared table in simpleType().
 */
#include "platform/script/Type.h"

#include "platform/Errors.h"

namespace platform::script {

namespace {

// A static array keeps its declared bounds and an open array parameter counts from 0, whatever
// the bounds of the array they were given.
Value copyArray(const ArrayValue &from, const Type &type)
{
    // Items are matched by position, not by index: an array counting from 1 with three items
    // becomes 0..2 in an open array parameter. Each item goes through the element type's
    // convert(), so nested static arrays are copied too while nested dynamic ones stay shared. A
    // failing item throws before the source or the target variable has changed.
    Value copy = Value::newArray(type.kind == TypeKind::StaticArray ? type.low : 0, type.element);
    std::vector<Value> &items = copy.array()->items;
    items.reserve(from.items.size());
    for (const Value &v : from.items)
        items.push_back(type.element ? type.element->convert(v) : v);
    return copy;
}

} // namespace

// Must agree with the isNull() checks in convert(). Unassigned is not Null here: it passes those
// checks and is stored as zero.
bool Type::refusesNull() const { return kind == TypeKind::Integer || kind == TypeKind::Real || kind == TypeKind::Date; }

// convert() knows no variable and passes an empty name, which picks the wording without one.
QString nullToNumber(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Null не можна присвоїти числовій змінній")
                          : QStringLiteral("Null не можна присвоїти числовій змінній «%1»").arg(name);
}

Value Type::initial() const
{
    switch (kind) {
    case TypeKind::Variant: return Value::unassigned();
    case TypeKind::Exception: return Value();
    case TypeKind::Date: return Value::date(0);
    case TypeKind::Integer: return Value(qint64(0));
    case TypeKind::Real: return Value(0.0);
    case TypeKind::Bool: return Value(false);
    case TypeKind::Char:
    case TypeKind::Text: return Value(QString(""));
    case TypeKind::StaticArray: {
        Value a = Value::newArray(low, element);
        std::vector<Value> &items = a.array()->items;
        // Both bounds count: 1..3 holds 3 - 1 + 1 = 3 items. The loop calls initial() anew for
        // each, so the rows of a nested array are separate arrays and not references to one.
        items.reserve(size_t(high - low + 1));
        for (qint64 i = low; i <= high; ++i)
            items.push_back(element->initial());
        return a;
    }
    case TypeKind::DynamicArray:
    case TypeKind::OpenArray: {
        return Value::newArray(0, element);
    }
    }
    return Value();
}

Value Type::convert(const Value &value) const
{
    switch (kind) {
    case TypeKind::Variant:
    case TypeKind::Exception: return value;
    case TypeKind::Integer:
        if (value.kind() == Value::Kind::Int)
            return value;
        // Null has to be caught before toInt(), which would read it as 0.
        if (value.isNull())
            throw ConversionError(nullToNumber(QString()));
        // Without this toInt() would round: 2.6 would be stored as 3. Even 2.0 is refused, but the
        // text "12" still converts to 12 and True to 1.
        if (value.kind() == Value::Kind::Real || value.kind() == Value::Kind::Date)
            throw ConversionError(QStringLiteral("Дійсне число не можна присвоїти цілій змінній"));
        return Value(value.toInt());
    case TypeKind::Real:
        if (value.isNull())
            throw ConversionError(nullToNumber(QString()));
        return value.kind() == Value::Kind::Real ? value : Value(value.toReal());
    case TypeKind::Date:
        if (value.isNull())
            throw ConversionError(nullToNumber(QString()));
        return value.kind() == Value::Kind::Date ? value : Value::date(value.toReal());
    case TypeKind::Bool: return value.kind() == Value::Kind::Bool ? value : Value(value.toBool());
    case TypeKind::Char:
    case TypeKind::Text:
        if (value.kind() == Value::Kind::Text)
            return value;
        // Numbers, dates and flags do have a text, yet a store never makes it silently. Null and
        // Unassigned go on to toText() and become "".
        if (value.isNumber() || value.kind() == Value::Kind::Bool)
            throw ConversionError(QStringLiteral("Значення типу %1 не можна присвоїти текстовій змінній")
                                      .arg(Value::kindName(value.kind())));
        return Value(value.toText());
    case TypeKind::StaticArray:
    case TypeKind::DynamicArray:
    case TypeKind::OpenArray:
        if (value.kind() != Value::Kind::Array)
            throw ConversionError(QStringLiteral("Очікується масив, а не %1").arg(Value::kindName(value.kind())));
        // A static array is a value: the variable gets its own copy. So does an open array
        // parameter, which must not change the caller's array through a value parameter.
        if (kind == TypeKind::StaticArray && qint64(value.array()->items.size()) != high - low + 1)
            throw ConversionError(QStringLiteral("Розміри масивів не збігаються"));
        // Only a dynamic array keeps the reference, so a change through one variable shows in the
        // other; its items are not converted.
        if (kind != TypeKind::DynamicArray)
            return copyArray(*value.array(), *this);
        return value;
    }
    return value;
}

// ORDER TYPEKIND
TypeRef simpleType(TypeKind kind)
{
    // Indexed by the enum's number, from Variant at 0 to Date at 7. Array kinds lie past the end
    // and must not be asked for: they need bounds and an element of their own.
    static const TypeRef kinds[] = {
        std::make_shared<Type>(Type{TypeKind::Variant, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Integer, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Real, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Bool, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Char, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Text, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Exception, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Date, 0, -1, nullptr}),
    };
    return kinds[int(kind)];
}

} // namespace platform::script
