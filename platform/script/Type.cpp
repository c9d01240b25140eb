#include "platform/script/Type.h"

#include "platform/Errors.h"

namespace platform::script {

namespace {

std::shared_ptr<ArrayValue> copyArray(const ArrayValue &from, const Type &type)
{
    auto a = std::make_shared<ArrayValue>();
    a->low = from.low;
    a->items.reserve(from.items.size());
    for (const Value &v : from.items)
        a->items.push_back(type.element ? type.element->convert(v) : v);
    return a;
}

} // namespace

Value Type::initial() const
{
    switch (kind) {
    case TypeKind::Variant: return Value();
    case TypeKind::Integer: return Value(qint64(0));
    case TypeKind::Real: return Value(0.0);
    case TypeKind::Bool: return Value(false);
    case TypeKind::Char:
    case TypeKind::Text: return Value(QString(""));
    case TypeKind::StaticArray: {
        auto a = std::make_shared<ArrayValue>();
        a->low = low;
        a->items.reserve(size_t(high - low + 1));
        for (qint64 i = low; i <= high; ++i)
            a->items.push_back(element->initial());
        return Value(std::move(a));
    }
    case TypeKind::DynamicArray: {
        auto a = std::make_shared<ArrayValue>();
        return Value(std::move(a));
    }
    }
    return Value();
}

Value Type::convert(const Value &value) const
{
    switch (kind) {
    case TypeKind::Variant: return value;
    case TypeKind::Integer:
        if (value.kind() == Value::Kind::Int)
            return value;
        if (value.kind() == Value::Kind::Real)
            throw ConversionError(QStringLiteral("Дійсне число не можна присвоїти цілій змінній"));
        return Value(value.toInt());
    case TypeKind::Real: return value.kind() == Value::Kind::Real ? value : Value(value.toReal());
    case TypeKind::Bool: return value.kind() == Value::Kind::Bool ? value : Value(value.toBool());
    case TypeKind::Char:
    case TypeKind::Text:
        if (value.kind() == Value::Kind::Text)
            return value;
        if (value.isNumber() || value.kind() == Value::Kind::Bool)
            throw ConversionError(QStringLiteral("Значення типу %1 не можна присвоїти текстовій змінній")
                                      .arg(Value::kindName(value.kind())));
        return Value(value.toText());
    case TypeKind::StaticArray:
    case TypeKind::DynamicArray:
        if (value.kind() != Value::Kind::Array)
            throw ConversionError(QStringLiteral("Очікується масив, а не %1").arg(Value::kindName(value.kind())));
        // A static array is a value: the variable gets its own copy.
        if (kind == TypeKind::StaticArray) {
            if (qint64(value.array()->items.size()) != high - low + 1)
                throw ConversionError(QStringLiteral("Розміри масивів не збігаються"));
            return Value(copyArray(*value.array(), *this));
        }
        return value;
    }
    return value;
}

TypeRef simpleType(TypeKind kind)
{
    static const TypeRef kinds[] = {
        std::make_shared<Type>(Type{TypeKind::Variant, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Integer, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Real, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Bool, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Char, 0, -1, nullptr}),
        std::make_shared<Type>(Type{TypeKind::Text, 0, -1, nullptr}),
    };
    return kinds[int(kind)];
}

} // namespace platform::script
