#include "platform/script/BuiltinSupport.h"

#include "platform/system/Locale.h"

#include <limits>
#include <numbers>

namespace platform::script {

namespace {

std::optional<qint64> readInteger(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

Value minMax(const Args &a, bool max)
{
    if (a[0].kind() == K::Int && a[1].kind() == K::Int)
        return Value(max ? std::max(a[0].integer(), a[1].integer()) : std::min(a[0].integer(), a[1].integer()));
    return Value(max ? std::max(a[0].toReal(), a[1].toReal()) : std::min(a[0].toReal(), a[1].toReal()));
}

Value step(Args &a, int sign)
{
    const qint64 by = a.size() > 1 ? a[1].toInt() : 1;
    qint64 r = 0;
    const bool overflow =
        sign > 0 ? __builtin_add_overflow(a[0].toInt(), by, &r) : __builtin_sub_overflow(a[0].toInt(), by, &r);
    if (overflow)
        conversion(QStringLiteral("Переповнення цілого числа"));
    a[0] = Value(r);
    return Value();
}

// Kept alphabetical for reading; lookup is by name.
const Builtin kNumbers[] = {
    {"ABS", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Int) {
             if (a[0].integer() == std::numeric_limits<qint64>::min())
                 conversion(QStringLiteral("Переповнення цілого числа"));
             return Value(std::abs(a[0].integer()));
         }
         return Value(std::fabs(a[0].toReal()));
     }},
    {"DEC", 1, 2, 1, [](Interpreter &, Args &a) { return step(a, -1); }},
    {"FLOATTOSTR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(formatReal(a[0].toReal())); }},
    {"FORMATFLOAT", 2, 2, 0, [](Interpreter &, Args &a) { return Value(formatFloat(a[0].toText(), a[1].toReal())); }},
    {"FRAC", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const double r = a[0].toReal();
         return Value(r - std::trunc(r));
     }},
    {"INC", 1, 2, 1, [](Interpreter &, Args &a) { return step(a, 1); }},
    {"INT", 1, 1, 0, [](Interpreter &, Args &a) { return Value(std::trunc(a[0].toReal())); }},
    {"INTTOSTR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(QString::number(a[0].toInt())); }},
    {"MAX", 2, 2, 0, [](Interpreter &, Args &a) { return minMax(a, true); }},
    {"MIN", 2, 2, 0, [](Interpreter &, Args &a) { return minMax(a, false); }},
    {"ORD", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Text) {
             if (a[0].text().size() != 1)
                 conversion(QStringLiteral("Ord потребує одного символу"));
             return Value(qint64(a[0].text()[0].unicode()));
         }
         return Value(a[0].toInt());
     }},
    {"ROUND", 1, 1, 0, [](Interpreter &, Args &a) { return Value(realToInt(std::nearbyint(a[0].toReal()))); }},
    {"SQR", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Int) {
             qint64 r = 0;
             if (__builtin_mul_overflow(a[0].integer(), a[0].integer(), &r))
                 conversion(QStringLiteral("Переповнення цілого числа"));
             return Value(r);
         }
         return Value(a[0].toReal() * a[0].toReal());
     }},
    {"SQRT", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const double r = a[0].toReal();
         if (r < 0)
             conversion(QStringLiteral("Корінь з від'ємного числа"));
         return Value(std::sqrt(r));
     }},
    {"STRTOFLOAT", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const std::optional<double> r = readReal(a[0].toText());
         if (!r)
             conversion(QStringLiteral("«%1» не є числом").arg(a[0].toText()));
         return Value(*r);
     }},
    {"STRTOFLOATDEF", 2, 2, 0,
     [](Interpreter &, Args &a) { return Value(readReal(a[0].toText()).value_or(a[1].toReal())); }},
    {"STRTOINT", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const std::optional<qint64> n = readInteger(a[0].toText());
         if (!n)
             conversion(QStringLiteral("«%1» не є цілим числом").arg(a[0].toText()));
         return Value(*n);
     }},
    {"STRTOINTDEF", 2, 2, 0,
     [](Interpreter &, Args &a) { return Value(readInteger(a[0].toText()).value_or(a[1].toInt())); }},
    {"TRUNC", 1, 1, 0, [](Interpreter &, Args &a) { return Value(realToInt(std::trunc(a[0].toReal()))); }},
};

} // namespace

std::span<const Builtin> numberBuiltins() { return kNumbers; }

} // namespace platform::script
