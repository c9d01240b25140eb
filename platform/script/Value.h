#pragma once

// The one value type of the script language: null, flag, integer, real, text, array, the
// unassigned value of a fresh variant, or a date-time. A date-time is a real (days since
// 30 December 1899) that reads as a date when it becomes text; characters are
// one-character texts.
// Arrays are shared by reference; a static array variable copies on assignment. A value is
// 16 bytes: texts and arrays live behind one counted pointer, everything else inline.

#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <vector>

namespace platform::script {

struct ArrayValue;
struct Type;

// What a text or an array value points at: one count shared by every value that holds it.
struct Counted
{
    std::atomic<int> refs{1};
};

class Value
{
public:
    // Int, Real and Text, Array side by side: the interpreter tests each pair at once.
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
    Value(const QString &s);

    Value(const Value &other)
        : m_kind(other.m_kind)
        , m_int(other.m_int)
    {
        if (isCounted())
            m_counted->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Value(Value &&other) noexcept
        : m_kind(other.m_kind)
        , m_int(other.m_int)
    {
        other.m_kind = Kind::Null;
    }
    // Both read `other` before letting go of the old value, which may be what holds it (an
    // array given one of its own items).
    Value &operator=(const Value &other)
    {
        const Kind kind = other.m_kind;
        const qint64 bits = other.m_int;
        if (other.isCounted())
            other.m_counted->refs.fetch_add(1, std::memory_order_relaxed);
        release();
        m_kind = kind;
        m_int = bits;
        return *this;
    }
    Value &operator=(Value &&other) noexcept
    {
        const Kind kind = other.m_kind;
        const qint64 bits = other.m_int;
        other.m_kind = Kind::Null;
        release();
        m_kind = kind;
        m_int = bits;
        return *this;
    }
    ~Value() { release(); }

    // A fresh array with no items, counting from `low`; new items SetLength adds are
    // `element`'s zero (none: they stay null, as the variants of an array literal).
    static Value newArray(qint64 low = 0, std::shared_ptr<const Type> element = nullptr);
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

    // Raw access; the caller has checked the kind (text() of another kind is empty).
    bool flag() const { return m_int != 0; }
    qint64 integer() const { return m_int; }
    double real() const { return m_kind == Kind::Int ? double(m_int) : m_real; }
    const QString &text() const;
    ArrayValue *array() const;

    // Stores a number or a flag in place, for the interpreter's arithmetic.
    void setInt(qint64 i)
    {
        release();
        m_kind = Kind::Int;
        m_int = i;
    }
    void setReal(double r)
    {
        release();
        m_kind = Kind::Real;
        m_real = r;
    }
    void setBool(bool b)
    {
        release();
        m_kind = Kind::Bool;
        m_int = b;
    }

    // Appends to a text value; throws when the text would grow past what a script may hold.
    // The text is copied first only when another value shares it.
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
    bool isCounted() const { return unsigned(m_kind) - unsigned(Kind::Text) < 2; } // Text or Array
    void release()
    {
        if (isCounted() && m_counted->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            destroy();
    }
    void destroy();

    // 16 bytes: the kind and a number, or the kind and a pointer to a counted text or array.
    Kind m_kind = Kind::Null;
    union
    {
        qint64 m_int = 0;
        double m_real;
        Counted *m_counted;
    };
};

struct TextValue : Counted
{
    QString text;
};

struct ArrayValue : Counted
{
    qint64 low = 0;
    std::vector<Value> items;
    // What SetLength fills new items with; null for an array literal, whose items are variants.
    std::shared_ptr<const Type> element;
};

// Any other kind reads as an empty text.
inline const QString &Value::text() const
{
    static const QString none;
    return m_kind == Kind::Text ? static_cast<const TextValue *>(m_counted)->text : none;
}

inline ArrayValue *Value::array() const { return static_cast<ArrayValue *>(m_counted); }

// The bridge to the host's fields and data. Dates come in as date values; an array has no
// variant and throws platform::ConversionError.
QVariant toVariant(const Value &value);
Value fromVariant(const QVariant &variant);

} // namespace platform::script
