/*
 * Evaluates the script's unary and binary operators on dynamically typed values. binaryOp sends
 * each operator to arithmetic, integer-only, logical or comparison code, which picks the operation
 * by the kinds of both operands. Null is dealt with before unassigned values, and those are
 * replaced by a neutral value before kinds are checked. Kinds that do not fit throw a ScriptError,
 * while overflow and division by zero throw a RaisedError that carries an exception class name.
 */
#include "platform/script/Operators.h"

#include "platform/Errors.h"
#include "platform/script/RuntimeErrors.h"

#include <cmath>
#include <limits>

namespace platform::script {

namespace {

using K = Value::Kind;

[[noreturn]] void mismatch(Tok op, const Value &a, const Value &b)
{
    throw ScriptError(QStringLiteral("Операція %1 не застосовна до %2 і %3")
                          .arg(tokenName(op), Value::kindName(a.kind()), Value::kindName(b.kind())));
}

[[noreturn]] void overflow()
{
    throw RaisedError(QStringLiteral("EIntOverflow"), QStringLiteral("Переповнення цілого числа"));
}

bool isInt(const Value &v) { return v.kind() == K::Int; }
bool isNumeric(const Value &v) { return v.isNumber(); }

// op follows the compiler's overflow built-ins: it stores the result in r and returns true when it
// did not fit. The wrapped r is then dropped, so 9223372036854775807 + 1 raises EIntOverflow.
template <class Op>
Value checked(Op op, qint64 a, qint64 b)
{
    qint64 r = 0;
    if (op(a, b, &r))
        overflow();
    return Value(r);
}

double realDivide(double a, double b)
{
    if (b == 0)
        throw RaisedError(QStringLiteral("EZeroDivide"), QStringLiteral("Ділення на нуль"));
    return a / b;
}

// Two booleans combine logically and two integers bit by bit; a mix of them is a mismatch. Both
// operands are already evaluated, so nothing is short-circuited here. The default branches stand
// for Xor.
Value logic(Tok op, const Value &a, const Value &b)
{
    if (a.kind() == K::Bool && b.kind() == K::Bool) {
        switch (op) {
        case Tok::And: return Value(a.flag() && b.flag());
        case Tok::Or: return Value(a.flag() || b.flag());
        default: return Value(a.flag() != b.flag());
        }
    }
    if (!isInt(a) || !isInt(b))
        mismatch(op, a, b);
    switch (op) {
    case Tok::And: return Value(a.integer() & b.integer());
    case Tok::Or: return Value(a.integer() | b.integer());
    default: return Value(a.integer() ^ b.integer());
    }
}

Value integerOnly(Tok op, const Value &a, const Value &b)
{
    if (!isInt(a) || !isInt(b))
        mismatch(op, a, b);
    const qint64 x = a.integer(), y = b.integer();
    switch (op) {
    case Tok::Div:
    case Tok::Mod:
        if (y == 0)
            throw RaisedError(QStringLiteral("EDivByZero"), QStringLiteral("Ділення на нуль"));
        // The quotient is computed as 0 - x, so 7 div -1 is -7 and the lowest integer raises
        // EIntOverflow. Mod is answered directly, because in C++ the lowest integer % -1 is
        // undefined although the remainder is 0.
        if (y == -1) // the one case that overflows
            return op == Tok::Div
                ? checked([](qint64 p, qint64 q, qint64 *r) { return __builtin_sub_overflow(p, q, r); }, 0, x)
                : Value(qint64(0));
        // Both truncate toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
        return Value(op == Tok::Div ? x / y : x % y);
    // The mask keeps the count within 0 to 63, since a wider shift is undefined in C++: 1 shl 65
    // gives 2. Shifting as unsigned makes Shr fill with zeros, so -1 shr 60 is 15.
    case Tok::Shl: return Value(qint64(quint64(x) << (y & 63)));
    default: return Value(qint64(quint64(x) >> (y & 63)));
    }
}

// An unassigned variant counts as 0 beside a number and as '' beside a text.
Value assigned(const Value &v, const Value &other)
{
    if (!v.isEmpty())
        return v;
    return other.kind() == K::Text ? Value(QString("")) : Value(qint64(0));
}

// Sums and differences with a date-time are date-times, as TDateTime arithmetic is in Pascal.
Value dated(const Value &a, const Value &b, double r)
{
    return a.kind() == K::Date || b.kind() == K::Date ? Value::date(r) : Value(r);
}

Value arithmetic(Tok op, const Value &a, const Value &b)
{
    // Null wins over any other operand before kinds are looked at, so even Null beside a text
    // raises no mismatch.
    if (a.isNull() || b.isNull())
        return Value();
    // Each side is filled in from the other's original kind. Two unassigned operands both become
    // 0, so the repeated call finds none and goes no deeper.
    if (a.isEmpty() || b.isEmpty())
        return arithmetic(op, assigned(a, b), assigned(b, a));
    if (op == Tok::Plus && a.kind() == K::Text && b.kind() == K::Text) {
        Value joined = a;
        joined.appendText(b.text());
        return joined;
    }
    if (!isNumeric(a) || !isNumeric(b))
        mismatch(op, a, b);
    // Comes before the integer branch, so "/" gives a real even for two integers: 7 / 2 is 3.5.
    if (op == Tok::Slash)
        return Value(realDivide(a.real(), b.real()));
    if (isInt(a) && isInt(b)) {
        switch (op) {
        case Tok::Plus:
            return checked([](qint64 x, qint64 y, qint64 *r) { return __builtin_add_overflow(x, y, r); }, a.integer(),
                           b.integer());
        case Tok::Minus:
            return checked([](qint64 x, qint64 y, qint64 *r) { return __builtin_sub_overflow(x, y, r); }, a.integer(),
                           b.integer());
        default:
            return checked([](qint64 x, qint64 y, qint64 *r) { return __builtin_mul_overflow(x, y, r); }, a.integer(),
                           b.integer());
        }
    }
    switch (op) {
    case Tok::Plus: return dated(a, b, a.real() + b.real());
    case Tok::Minus: return dated(a, b, a.real() - b.real());
    default: return Value(a.real() * b.real());
    }
}

} // namespace

// Gives a negative, zero or positive number; for texts only the sign has meaning. Null is not
// tested here: equals and binaryOp settle it before calling.
int compare(const Value &a, const Value &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty() ? 0 : compare(assigned(a, b), assigned(b, a));
    if (isNumeric(a) && isNumeric(b)) {
        // Integers are compared as such because a double cannot hold every integer beyond 2^53.
        if (isInt(a) && isInt(b))
            return a.integer() < b.integer() ? -1 : a.integer() > b.integer();
        return a.real() < b.real() ? -1 : a.real() > b.real();
    }
    if (a.kind() == K::Text && b.kind() == K::Text)
        return a.text().compare(b.text());
    if (a.kind() == K::Bool && b.kind() == K::Bool)
        return int(a.flag()) - int(b.flag());
    // A variant text against a number compares as numbers, when it reads as one.
    if ((a.kind() == K::Text && isNumeric(b)) || (isNumeric(a) && b.kind() == K::Text)) {
        const double x = a.toReal(), y = b.toReal();
        return x < y ? -1 : x > y;
    }
    mismatch(Tok::Less, a, b);
}

// Null equals only Null, and this is decided first so that it never reaches compare, where kinds
// may mismatch.
bool equals(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isEmpty() && b.isEmpty())
        return true;
    return compare(a, b) == 0;
}

Value binaryOp(Tok op, const Value &a, const Value &b)
{
    switch (op) {
    case Tok::Plus:
    case Tok::Minus:
    case Tok::Star:
    case Tok::Slash: return arithmetic(op, a, b);
    case Tok::Div:
    case Tok::Mod:
    case Tok::Shl:
    case Tok::Shr: return integerOnly(op, a, b);
    case Tok::And:
    case Tok::Or:
    case Tok::Xor: return logic(op, a, b);
    case Tok::Equal: return Value(equals(a, b));
    case Tok::NotEqual: return Value(!equals(a, b));
    default: break;
    }
    // Any ordering against Null is false, so both Null < 1 and Null >= 1 are false, and negating
    // one does not give the other.
    if (a.isNull() || b.isNull())
        return Value(false);
    const int c = compare(a, b);
    switch (op) {
    case Tok::Less: return Value(c < 0);
    case Tok::Greater: return Value(c > 0);
    case Tok::LessEqual: return Value(c <= 0);
    default: return Value(c >= 0);
    }
}

// Any operator other than Not is treated as a minus. An unassigned value counts as 0, so its Not
// is -1, all bits set.
Value unaryOp(Tok op, const Value &a)
{
    if (a.isNull())
        return a;
    if (a.isEmpty())
        return unaryOp(op, Value(qint64(0)));
    if (op == Tok::Not) {
        if (a.kind() == K::Bool)
            return Value(!a.flag());
        if (isInt(a))
            return Value(~a.integer());
    } else {
        // Negation is a checked 0 - x, since the lowest integer has no positive counterpart.
        if (isInt(a))
            return checked([](qint64 x, qint64 y, qint64 *r) { return __builtin_sub_overflow(x, y, r); }, 0,
                           a.integer());
        if (a.kind() == K::Real || a.kind() == K::Date)
            return Value(-a.real());
    }
    throw ScriptError(QStringLiteral("Операція %1 не застосовна до %2").arg(tokenName(op), Value::kindName(a.kind())));
}

} // namespace platform::script
