#include "platform/script/Builtins.h"

#include "platform/Errors.h"
#include "platform/script/Interpreter.h"
#include "platform/script/TextFormat.h"
#include "platform/script/Type.h"
#include "platform/system/Clock.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"
#include "platform/system/NumberFormat.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <limits>

namespace platform::script {

namespace {

using Args = std::vector<Value>;
using K = Value::Kind;

constexpr qint64 kMaxLength = 64 * 1024 * 1024;

[[noreturn]] void conversion(const QString &message) { throw ConversionError(message); }

qint64 realToInt(double r)
{
    if (!std::isfinite(r) || std::fabs(r) >= 9.2e18)
        conversion(QStringLiteral("Число %1 не вміщується в ціле").arg(formatReal(r)));
    return qint64(r);
}

QString asciiCase(const QString &text, bool upper)
{
    QString out = text;
    for (QChar &c : out) {
        if (upper && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
        else if (!upper && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

QString trimmed(const QString &text, bool left, bool right)
{
    qsizetype b = 0, e = text.size();
    while (left && b < e && text[b].unicode() <= ' ')
        ++b;
    while (right && e > b && text[e - 1].unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

double dateArg(const Value &v) { return v.toReal(); }

const std::vector<Value> &arrayItems(const Value &v)
{
    if (v.kind() != K::Array)
        conversion(QStringLiteral("Очікується масив"));
    return v.array()->items;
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

// SetLength(a, n1, n2, …): the lengths of the array and of the arrays inside it. New items
// start as the element type's zero, each array item an array of its own.
void resize(ArrayValue &array, const Args &lengths, size_t dimension)
{
    const qint64 n = lengths[dimension].toInt();
    const size_t kept = std::min(array.items.size(), size_t(n));
    array.items.resize(size_t(n));
    if (array.element)
        for (size_t i = kept; i < size_t(n); ++i)
            array.items[i] = array.element->initial();
    if (dimension + 1 < lengths.size())
        for (Value &item : array.items)
            if (item.kind() == K::Array)
                resize(*item.array(), lengths, dimension + 1);
}

QString written(Args &a)
{
    QString line;
    for (const Value &v : a)
        line += v.kind() == K::Bool ? (v.flag() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) : v.toText();
    return line;
}

// Kept alphabetical for reading; lookup is by name.
const Builtin kBuiltins[] = {
    {"ABS", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Int) {
             if (a[0].integer() == std::numeric_limits<qint64>::min())
                 conversion(QStringLiteral("Переповнення цілого числа"));
             return Value(std::abs(a[0].integer()));
         }
         return Value(std::fabs(a[0].toReal()));
     }},
    {"ANSILOWERCASE", 1, 1, 0, [](Interpreter &, Args &a) { return Value(QLocale().toLower(a[0].toText())); }},
    {"ANSIUPPERCASE", 1, 1, 0, [](Interpreter &, Args &a) { return Value(QLocale().toUpper(a[0].toText())); }},
    {"CHR", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const qint64 n = a[0].toInt();
         if (n < 0 || n > 0xFFFF)
             conversion(QStringLiteral("Неправильний код символу %1").arg(n));
         return Value(QString(QChar(char16_t(n))));
     }},
    {"COPY", 3, 3, 0,
     [](Interpreter &, Args &a) {
         const QString s = a[0].toText();
         const qint64 from = std::max<qint64>(a[1].toInt(), 1);
         const qint64 count = a[2].toInt();
         if (count <= 0 || from > s.size())
             return Value(QString(""));
         return Value(s.mid(qsizetype(from - 1), qsizetype(std::min<qint64>(count, s.size()))));
     }},
    {"DATE", 0, 0, 0, [](Interpreter &, Args &) { return Value(dateValue(today())); }},
    {"DATETOSTR", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const QDate d = dateFromValue(dateArg(a[0]));
         if (!d.isValid())
             conversion(QStringLiteral("Неправильна дата"));
         return Value(formatShortDate(d));
     }},
    {"DEC", 1, 2, 1, [](Interpreter &, Args &a) { return step(a, -1); }},
    {"DECODEDATE", 4, 4, 0b1110,
     [](Interpreter &, Args &a) {
         const QDate d = dateFromValue(dateArg(a[0]));
         if (!d.isValid())
             conversion(QStringLiteral("Неправильна дата"));
         a[1] = Value(qint64(d.year()));
         a[2] = Value(qint64(d.month()));
         a[3] = Value(qint64(d.day()));
         return Value();
     }},
    {"DELETE", 3, 3, 1,
     [](Interpreter &, Args &a) {
         QString s = a[0].toText();
         const qint64 from = a[1].toInt(), count = a[2].toInt();
         if (from >= 1 && from <= s.size() && count > 0)
             s.remove(qsizetype(from - 1), qsizetype(std::min<qint64>(count, s.size())));
         a[0] = Value(s);
         return Value();
     }},
    {"ENCODEDATE", 3, 3, 0,
     [](Interpreter &, Args &a) {
         const qint64 y = a[0].toInt(), m = a[1].toInt(), d = a[2].toInt();
         const QDate date =
             y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31 ? QDate(int(y), int(m), int(d)) : QDate();
         if (!date.isValid())
             conversion(QStringLiteral("Неправильна дата %1.%2.%3").arg(d).arg(m).arg(y));
         return Value(dateValue(date));
     }},
    {"EXCEPTIONMESSAGE", 0, 0, 0, [](Interpreter &in, Args &) { return Value(in.exceptionMessage()); }},
    {"FLOATTOSTR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(formatReal(a[0].toReal())); }},
    {"FORMAT", 2, 2, 0, [](Interpreter &, Args &a) { return Value(formatText(a[0].toText(), arrayItems(a[1]))); }},
    {"FORMATDATETIME", 2, 2, 0,
     [](Interpreter &, Args &a) { return Value(formatDateTime(a[0].toText(), dateArg(a[1]))); }},
    {"FORMATFLOAT", 2, 2, 0, [](Interpreter &, Args &a) { return Value(formatFloat(a[0].toText(), a[1].toReal())); }},
    {"FRAC", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const double r = a[0].toReal();
         return Value(r - std::trunc(r));
     }},
    {"HIGH", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Text)
             return Value(qint64(a[0].text().size()));
         return Value(a[0].kind() == K::Array ? a[0].array()->low + qint64(arrayItems(a[0]).size()) - 1 : qint64(0));
     }},
    {"INC", 1, 2, 1, [](Interpreter &, Args &a) { return step(a, 1); }},
    {"INSERT", 3, 3, 2,
     [](Interpreter &, Args &a) {
         QString s = a[1].toText();
         const qint64 at = std::clamp<qint64>(a[2].toInt(), 1, s.size() + 1);
         if (s.size() + a[0].toText().size() > kMaxLength)
             conversion(QStringLiteral("Занадто довгий текст"));
         s.insert(qsizetype(at - 1), a[0].toText());
         a[1] = Value(s);
         return Value();
     }},
    {"INT", 1, 1, 0, [](Interpreter &, Args &a) { return Value(std::trunc(a[0].toReal())); }},
    {"INTTOSTR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(QString::number(a[0].toInt())); }},
    {"LENGTH", 1, 1, 0,
     [](Interpreter &, Args &a) {
         return Value(qint64(a[0].kind() == K::Array ? a[0].array()->items.size() : size_t(a[0].toText().size())));
     }},
    {"LOW", 1, 1, 0,
     [](Interpreter &, Args &a) {
         return Value(a[0].kind() == K::Array ? a[0].array()->low : qint64(a[0].kind() == K::Text ? 1 : 0));
     }},
    {"LOWERCASE", 1, 1, 0, [](Interpreter &, Args &a) { return Value(asciiCase(a[0].toText(), false)); }},
    {"MAX", 2, 2, 0, [](Interpreter &, Args &a) { return minMax(a, true); }},
    {"MIN", 2, 2, 0, [](Interpreter &, Args &a) { return minMax(a, false); }},
    {"NOW", 0, 0, 0, [](Interpreter &, Args &) { return Value(dateTimeValue(now())); }},
    {"ORD", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Text) {
             if (a[0].text().size() != 1)
                 conversion(QStringLiteral("Ord потребує одного символу"));
             return Value(qint64(a[0].text()[0].unicode()));
         }
         return Value(a[0].toInt());
     }},
    {"POS", 2, 2, 0,
     [](Interpreter &, Args &a) {
         const QString sub = a[0].toText();
         return Value(qint64(sub.isEmpty() ? 0 : a[1].toText().indexOf(sub) + 1));
     }},
    {"ROUND", 1, 1, 0, [](Interpreter &, Args &a) { return Value(realToInt(std::nearbyint(a[0].toReal()))); }},
    {"SETLENGTH", 2, 8, 1,
     [](Interpreter &, Args &a) {
         const qint64 n = a[1].toInt();
         if (n < 0 || n > kMaxLength)
             conversion(QStringLiteral("Неправильна довжина %1").arg(n));
         if (a[0].kind() == K::Array) {
             qint64 cells = 1;
             for (size_t i = 1; i < a.size(); ++i) {
                 const qint64 length = a[i].toInt();
                 cells *= std::max<qint64>(length, 1);
                 if (length < 0 || cells > kMaxLength)
                     conversion(QStringLiteral("Неправильна довжина %1").arg(length));
             }
             resize(*a[0].array(), a, 1);
         } else {
             QString s = a[0].toText();
             s.resize(qsizetype(n), QLatin1Char(' '));
             a[0] = Value(s);
         }
         return Value();
     }},
    {"SHOWMESSAGE", 1, 1, 0,
     [](Interpreter &in, Args &a) {
         in.write(a[0].toText() + QLatin1Char('\n'));
         return Value();
     }},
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
    {"STRINGREPLACE", 4, 4, 0,
     [](Interpreter &, Args &a) {
         // Flags: rfReplaceAll = 1, rfIgnoreCase = 2.
         bool all = false, ignoreCase = false;
         for (const Value &flag : arrayItems(a[3])) {
             all = all || flag.toInt() == 1;
             ignoreCase = ignoreCase || flag.toInt() == 2;
         }
         QString s = a[0].toText();
         const QString from = a[1].toText(), to = a[2].toText();
         if (from.isEmpty())
             return Value(s);
         const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
         if (all) {
             if (s.size() / from.size() * std::max<qsizetype>(to.size(), 1) > kMaxLength)
                 conversion(QStringLiteral("Занадто довгий текст"));
             return Value(s.replace(from, to, cs));
         }
         const qsizetype at = s.indexOf(from, 0, cs);
         if (at >= 0)
             s.replace(at, from.size(), to);
         return Value(s);
     }},
    {"STRTOFLOAT", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const std::optional<double> r = readReal(a[0].toText());
         if (!r)
             conversion(QStringLiteral("«%1» не є числом").arg(a[0].toText()));
         return Value(*r);
     }},
    {"STRTOINT", 1, 1, 0,
     [](Interpreter &, Args &a) {
         bool ok = false;
         const qint64 n = a[0].toText().trimmed().toLongLong(&ok);
         if (!ok)
             conversion(QStringLiteral("«%1» не є цілим числом").arg(a[0].toText()));
         return Value(n);
     }},
    {"TRIM", 1, 1, 0, [](Interpreter &, Args &a) { return Value(trimmed(a[0].toText(), true, true)); }},
    {"TRIMLEFT", 1, 1, 0, [](Interpreter &, Args &a) { return Value(trimmed(a[0].toText(), true, false)); }},
    {"TRIMRIGHT", 1, 1, 0, [](Interpreter &, Args &a) { return Value(trimmed(a[0].toText(), false, true)); }},
    {"TRUNC", 1, 1, 0, [](Interpreter &, Args &a) { return Value(realToInt(std::trunc(a[0].toReal()))); }},
    {"UPPERCASE", 1, 1, 0, [](Interpreter &, Args &a) { return Value(asciiCase(a[0].toText(), true)); }},
    {"VARISNULL", 1, 1, 0, [](Interpreter &, Args &a) { return Value(a[0].isNull()); }},
    {"VARTOSTR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(a[0].toText()); }},
    {"WRITE", 0, 255, 0,
     [](Interpreter &in, Args &a) {
         in.write(written(a));
         return Value();
     }},
    {"WRITELN", 0, 255, 0,
     [](Interpreter &in, Args &a) {
         in.write(written(a) + QLatin1Char('\n'));
         return Value();
     }},
};

} // namespace

int findBuiltin(const QString &name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(std::size(kBuiltins)); ++i)
            h.insert(QString::fromLatin1(kBuiltins[i].name), i);
        return h;
    }();
    return index.value(name, -1);
}

const Builtin &builtin(int index) { return kBuiltins[index]; }

} // namespace platform::script
