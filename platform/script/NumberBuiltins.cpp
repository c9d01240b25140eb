/*
 * Supplies the number functions of the script language as a table of small lambdas, handed out by
 * numberBuiltins. The lambdas read their operands from the argument list, and the helpers above
 * the table share the range and text checks. Abs, Sqr, Max and Min keep integers as integers and
 * turn to reals otherwise. Cases they refuse go to conversion, which must not return, because the
 * code after each call relies on the test having passed. Inc and Dec differ from the rest in
 * writing to their first argument.
 */
#include "platform/script/BuiltinSupport.h"

#include "platform/system/Locale.h"

#include <limits>
#include <numbers>

namespace platform::script {

namespace {

std::optional<qint64> readInteger(const QString &text)
{
    // Blanks around the number are allowed, so " 42 " reads as 42. An empty text, "4.5" and a
    // number beyond 64 bits give no value.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

Value minMax(const Args &a, bool max)
{
    // Two integers are compared as integers, because a double cannot hold every integer beyond
    // 2^53. A mixed pair is compared and returned as a real, so Max(2, 1.5) gives 2.0.
    if (a[0].kind() == K::Int && a[1].kind() == K::Int)
        return Value(max ? std::max(a[0].integer(), a[1].integer()) : std::min(a[0].integer(), a[1].integer()));
    return Value(max ? std::max(a[0].toReal(), a[1].toReal()) : std::min(a[0].toReal(), a[1].toReal()));
}

bool isChar(const Value &v) { return v.kind() == K::Text && v.text().size() == 1; }

// The ordinal `by` places after (or before) v: integers, characters and flags.
Value shifted(const Value &v, qint64 by)
{
    // A one-character text moves by UTF-16 code unit: Succ('a') goes from 97 to 98 and gives 'b',
    // while Pred(#0) reaches -1 and is refused.
    if (isChar(v)) {
        const qint64 code = qint64(v.text()[0].unicode()) + by;
        if (code < 0 || code > 0xFFFF)
            conversion(QStringLiteral("Неправильний код символу %1").arg(code));
        return Value(QString(QChar(char16_t(code))));
    }
    // False counts as 0 and True as 1, so Succ(False) is True, and Succ(True) reaches 2 and is an
    // error.
    if (v.kind() == K::Bool) {
        const qint64 n = qint64(v.flag()) + by;
        if (n < 0 || n > 1)
            conversion(QStringLiteral("Логічне значення поза межами"));
        return Value(n == 1);
    }
    qint64 r = 0;
    // The builtin reports an overflow, where a plain signed addition would be undefined behaviour.
    if (__builtin_add_overflow(v.toInt(), by, &r))
        conversion(QStringLiteral("Переповнення цілого числа"));
    return Value(r);
}

Value step(Args &a, int sign)
{
    const qint64 by = a.size() > 1 ? a[1].toInt() : 1;
    // Dec multiplies by -1, and the smallest qint64 has no positive counterpart. It is refused
    // before the multiplication, for Inc as well.
    if (by == std::numeric_limits<qint64>::min())
        conversion(QStringLiteral("Переповнення цілого числа"));
    // The new value travels back in a[0], not in the return value.
    a[0] = shifted(a[0], sign * by);
    return Value();
}

// A real result that is no number (Ln(0), Power(-8, 1/3), an overflow) is an error here, as
// the floating-point unit reports it to a Pascal program.
Value finite(double r, const char *function)
{
    if (!std::isfinite(r))
        conversion(QStringLiteral("%1: результат не є скінченним числом").arg(QLatin1String(function)));
    return Value(r);
}

// Kept alphabetical for reading; lookup is by name.
const Builtin kNumbers[] = {
    {"ABS", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Int) {
             // The smallest qint64 has no absolute value that fits in 64 bits.
             if (a[0].integer() == std::numeric_limits<qint64>::min())
                 conversion(QStringLiteral("Переповнення цілого числа"));
             return Value(std::abs(a[0].integer()));
         }
         return Value(std::fabs(a[0].toReal()));
     }},
    {"CEIL", 1, 1, 0, [](Interpreter &, Args &a) { return Value(realToInt(std::ceil(a[0].toReal()))); }},
    {"DEC", 1, 2, 1, [](Interpreter &, Args &a) { return step(a, -1); }},
    {"EXP", 1, 1, 0, [](Interpreter &, Args &a) { return finite(std::exp(a[0].toReal()), "Exp"); }},
    {"FLOATTOSTR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(formatReal(a[0].toReal())); }},
    {"FLOOR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(realToInt(std::floor(a[0].toReal()))); }},
    {"FORMATFLOAT", 2, 2, 0, [](Interpreter &, Args &a) { return Value(formatFloat(a[0].toText(), a[1].toReal())); }},
    {"FRAC", 1, 1, 0,
     [](Interpreter &, Args &a) {
         // trunc cuts towards zero, so the fraction keeps the sign of the number: Frac(-2.5) is
         // -0.5.
         const double r = a[0].toReal();
         return Value(r - std::trunc(r));
     }},
    {"INC", 1, 2, 1, [](Interpreter &, Args &a) { return step(a, 1); }},
    {"INT", 1, 1, 0, [](Interpreter &, Args &a) { return Value(std::trunc(a[0].toReal())); }},
    {"INTTOSTR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(QString::number(a[0].toInt())); }},
    {"LN", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const double r = a[0].toReal();
         // Tested before the call, so that Ln(0) and Ln(-1) get a message of their own instead of
         // yielding minus infinity and NaN.
         if (r <= 0)
             conversion(QStringLiteral("Логарифм недодатного числа"));
         return Value(std::log(r));
     }},
    {"MAX", 2, 2, 0, [](Interpreter &, Args &a) { return minMax(a, true); }},
    {"MIN", 2, 2, 0, [](Interpreter &, Args &a) { return minMax(a, false); }},
    {"ODD", 1, 1, 0, [](Interpreter &, Args &a) { return Value((a[0].toInt() & 1) != 0); }},
    {"ORD", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Text) {
             // Size counts UTF-16 units, so an empty text is refused and so is a character that
             // needs a surrogate pair.
             if (a[0].text().size() != 1)
                 conversion(QStringLiteral("Ord потребує одного символу"));
             return Value(qint64(a[0].text()[0].unicode()));
         }
         return Value(a[0].toInt());
     }},
    {"PI", 0, 0, 0, [](Interpreter &, Args &) { return Value(std::numbers::pi); }},
    {"POWER", 2, 2, 0, [](Interpreter &, Args &a) { return finite(std::pow(a[0].toReal(), a[1].toReal()), "Power"); }},
    {"PRED", 1, 1, 0, [](Interpreter &, Args &a) { return shifted(a[0], -1); }},
    {"ROUND", 1, 1, 0, [](Interpreter &, Args &a) { return Value(realToInt(std::nearbyint(a[0].toReal()))); }},
    {"SQR", 1, 1, 0,
     [](Interpreter &, Args &a) {
         // An integer stays an integer, so Sqr(3) is 9 and not 9.0, and a square beyond 64 bits is
         // an error.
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
    {"SUCC", 1, 1, 0, [](Interpreter &, Args &a) { return shifted(a[0], 1); }},
    {"TRUNC", 1, 1, 0, [](Interpreter &, Args &a) { return Value(realToInt(std::trunc(a[0].toReal()))); }},
};

} // namespace

// The span points at a static table and stays valid for the life of the program.
std::span<const Builtin> numberBuiltins() { return kNumbers; }

} // namespace platform::script
