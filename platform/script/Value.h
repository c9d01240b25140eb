#pragma once

// The one value type of the script language: null, flag, integer, real, text, array, the
// unassigned value of a fresh variant, or a date-time. A date-time is a real (days since
// 30 December 1899) that reads as a date when it becomes text; characters are
// one-character texts.
// Arrays are shared by reference; a static array variable copies on assignment.

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform::script {

struct ArrayValue;
struct Type;

class Value
{
public:
    enum class Kind : unsigned char { Null, Bool, Int, Real, Text, Array, Empty, Date };

    Value() = default;
    Value(bool b)
        : m_kind(Kind::Bool)
    {
        m_int = b;
    }
    Value(int i)
        : m_kind(Kind::Int)
    {
        m_int = i;
    }
    Value(qint64 i)
        : m_kind(Kind::Int)
    {
        m_int = i;
    }
    Value(double r)
        : m_kind(Kind::Real)
    {
        m_real = r;
    }
    Value(const QString &s)
        : m_kind(Kind::Text)
        , m_text(s)
    {}
    Value(std::shared_ptr<ArrayValue> a)
        : m_kind(Kind::Array)
        , m_array(std::move(a))
    {}

    static Value unassigned()
    {
        Value v;
        v.m_kind = Kind::Empty;
        return v;
    }
    static Value date(double dateTime)
    {
        Value v(dateTime);
        v.m_kind = Kind::Date;
        return v;
    }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNumber() const { return m_kind == Kind::Int || m_kind == Kind::Real || m_kind == Kind::Date; }

    // Raw access; the caller has checked the kind.
    bool flag() const { return m_int != 0; }
    qint64 integer() const { return m_int; }
    double real() const { return m_kind == Kind::Int ? double(m_int) : m_real; }
    const QString &text() const { return m_text; }
    ArrayValue *array() const { return m_array.get(); }
    const std::shared_ptr<ArrayValue> &sharedArray() const { return m_array; }

    // Appends to a text value; throws when the text would grow past what a script may hold.
    void appendText(const QString &tail);

    // Conversions as a script expects them; they throw platform::ConversionError on a
    // value that has no such reading (a text that is no number, an array as text).
    bool toBool() const;
    qint64 toInt() const;
    double toReal() const;
    QString toText() const; // null and unassigned read as ""

    // The kind's name in messages.
    static QString kindName(Kind kind);

private:
    Kind m_kind = Kind::Null;
    union
    {
        qint64 m_int = 0;
        double m_real;
    };
    QString m_text;
    std::shared_ptr<ArrayValue> m_array;
};

struct ArrayValue
{
    qint64 low = 0;
    std::vector<Value> items;
    // What SetLength fills new items with; null for an array literal, whose items are variants.
    std::shared_ptr<const Type> element;
};

// The bridge to the host's fields and data. Dates come in as date values; an array has no
// variant and throws platform::ConversionError.
QVariant toVariant(const Value &value);
Value fromVariant(const QVariant &variant);

} // namespace platform::script
