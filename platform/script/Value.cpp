/*
 * Holds the parts of Value that allocate, free and convert. Texts and arrays are created with a
 * count of one, shared by the inline copy operations, and freed by destroy() when the last holder
 * lets go. Each conversion switches on the kind and returns as soon as it has a reading; whatever
 * falls out of the switch ends in cannot(), which throws. toVariant() and fromVariant() carry
 * values to and from the host's QVariant.
 */
#include "platform/script/Value.h"

#include "platform/Errors.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"
#include "platform/system/NumberFormat.h"

#include <cmath>

namespace platform::script {

// The kind pads to eight bytes and the union takes the other eight, so a new member outside the
// union stops the build here.
static_assert(sizeof(Value) == 16);

namespace {

// Texts longer than this stop the script instead of exhausting memory.
constexpr qsizetype kMaxText = 64 * 1024 * 1024;

// An array is shown as "…" because its toText() would itself call cannot() and recurse without
// end.
[[noreturn]] void cannot(const Value &v, const char *target)
{
    throw ConversionError(QStringLiteral("Значення «%1» (%2) не перетворюється на %3")
                              .arg(v.kind() == Value::Kind::Array ? QStringLiteral("…") : v.toText(),
                                   Value::kindName(v.kind()), QString::fromUtf8(target)));
}

// A date in the locale's short format, and the time when there is one.
QString dateText(double value)
{
    // A value with no valid date is printed as a plain number. A whole number of days is midnight
    // and gives the date alone; a fraction of .5 adds 12:00:00.
    const QDateTime at = dateTimeFromValue(value);
    if (!at.isValid())
        return formatReal(value);
    const QString date = formatShortDate(at.date());
    return at.time() == QTime(0, 0) ? date : date + at.time().toString(QStringLiteral(" hh:mm:ss"));
}

} // namespace

Value::Value(const QString &s)
    : m_kind(Kind::Text)
{
    // The count starts at 1, which is this value's own reference.
    m_counted = new TextValue{{}, s};
}

Value Value::newArray(qint64 low, std::shared_ptr<const Type> element)
{
    Value v;
    auto *a = new ArrayValue;
    a->low = low;
    a->element = std::move(element);
    v.m_counted = a;
    v.m_kind = Kind::Array;
    return v;
}

// Counted has no virtual destructor, so the pointer must be cast to its real type for the text or
// the items to be destroyed. Deleting an array releases each item, which may free further blocks.
void Value::destroy()
{
    if (m_kind == Kind::Text)
        delete static_cast<TextValue *>(m_counted);
    else
        delete static_cast<ArrayValue *>(m_counted);
}

// The value must already be a text, since the cast is not checked. The limit counts UTF-16 units,
// and a text of exactly kMaxText still passes.
void Value::appendText(const QString &tail)
{
    auto *own = static_cast<TextValue *>(m_counted);
    if (own->text.size() + tail.size() > kMaxText)
        throw ScriptError(QStringLiteral("Занадто довгий текст"));
    // A count of 1 means nobody else can see the text, so it grows in place. Otherwise the
    // assignment gives this value a new block and drops its share of the old one, which is why the
    // append reads m_counted again instead of using `own`.
    if (own->refs.load(std::memory_order_acquire) != 1)
        *this = Value(own->text); // the others keep the text as it was
    static_cast<TextValue *>(m_counted)->text.append(tail);
}

bool Value::toBool() const
{
    switch (m_kind) {
    case Kind::Bool:
    case Kind::Int: return m_int != 0;
    case Kind::Real:
    case Kind::Date: return m_real != 0;
    case Kind::Null:
    case Kind::Empty: return false;
    case Kind::Text: {
        const QString t = text().trimmed().toLower();
        if (t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("false"))
            return false;
        // Other texts count as numbers: "0" is false, "2" is true, and "yes" throws with
        // toReal()'s message.
        return toReal() != 0;
    }
    case Kind::Array: break;
    }
    cannot(*this, "логічне значення");
}

qint64 Value::toInt() const
{
    switch (m_kind) {
    case Kind::Bool:
    case Kind::Int: return m_int;
    case Kind::Null:
    case Kind::Empty: return 0;
    // With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // The bound stays below 2^63, about 9.22e18, where the cast would be undefined; NaN and
    // infinities end in cannot().
    case Kind::Real:
    case Kind::Date:
        // Variants round when they become integers, as report writers are used to.
        if (std::isfinite(m_real) && std::fabs(m_real) < 9.2e18)
            return qint64(std::nearbyint(m_real));
        break;
    case Kind::Text: {
        bool ok = false;
        // Only whole numbers in range are read: " 12 " gives 12, while "2.5" throws and is not
        // rounded.
        const qint64 i = text().trimmed().toLongLong(&ok);
        if (ok)
            return i;
        break;
    }
    case Kind::Array: break;
    }
    cannot(*this, "ціле число");
}

double Value::toReal() const
{
    switch (m_kind) {
    case Kind::Bool:
    // Beyond 2^53 a double cannot hold every integer, so the last digits may change.
    case Kind::Int: return double(m_int);
    case Kind::Real:
    case Kind::Date: return m_real;
    case Kind::Null:
    case Kind::Empty: return 0;
    case Kind::Text:
        if (const std::optional<double> r = readReal(text()))
            return *r;
        break;
    case Kind::Array: break;
    }
    cannot(*this, "дійсне число");
}

QString Value::toText() const
{
    switch (m_kind) {
    case Kind::Null:
    case Kind::Empty: return QString();
    case Kind::Date: return dateText(m_real);
    // toBool() ignores case, so these texts read back as the same flag.
    case Kind::Bool: return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Int: return QString::number(m_int);
    case Kind::Real: return formatReal(m_real);
    case Kind::Text: return text();
    case Kind::Array: break;
    }
    cannot(*this, "текст");
}

QString Value::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null: return QStringLiteral("Null");
    case Kind::Bool: return QStringLiteral("Boolean");
    case Kind::Int: return QStringLiteral("Integer");
    case Kind::Real: return QStringLiteral("Real");
    case Kind::Text: return QStringLiteral("String");
    case Kind::Array: return QStringLiteral("Array");
    case Kind::Empty: return QStringLiteral("Unassigned");
    case Kind::Date: return QStringLiteral("TDateTime");
    }
    return QString();
}

QVariant toVariant(const Value &v)
{
    switch (v.kind()) {
    // Unassigned is not kept apart here and comes back from fromVariant() as Null.
    case Value::Kind::Null:
    case Value::Kind::Empty: return QVariant();
    case Value::Kind::Bool: return v.flag();
    case Value::Kind::Int: return v.integer();
    case Value::Kind::Real:
    // The date kind is lost on the way: the number returns through fromVariant() as a Real.
    case Value::Kind::Date: return v.real(); // fields take date values as numbers
    case Value::Kind::Text: return v.text();
    case Value::Kind::Array: break;
    }
    throw ConversionError(QStringLiteral("Масив не можна записати в поле"));
}

Value fromVariant(const QVariant &v)
{
    // Tested before the type, so a null date or number becomes Null and not a zero.
    if (v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return Value(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QDate: return Value::date(dateValue(v.toDate()));
    case QMetaType::QDateTime: return Value::date(dateTimeValue(v.toDateTime()));
    default: return Value(v.toString());
    }
}

} // namespace platform::script
