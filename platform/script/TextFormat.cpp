/*
 * Expands the two kinds of format pattern scripts use. formatText() walks a pattern, copies plain
 * characters and, for each % specifier, reads an optional argument index, alignment, width and
 * precision before converting the next argument. formatDateTime() splits its pattern into runs of
 * the same letter, whose length selects the form of the date or time part. Malformed specifiers,
 * missing arguments and invalid dates end in a ConversionError.
 */
#include "platform/script/TextFormat.h"

#include "platform/Errors.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"
#include "platform/system/NumberFormat.h"

#include <QLocale>

#include <cmath>

namespace platform::script {

namespace {

[[noreturn]] void bad(const QString &pattern)
{
    throw ConversionError(QStringLiteral("Неправильний формат «%1»").arg(pattern));
}

// Builds a pattern for formatFloat: 2 grouped decimals give "#,##0.00", and 0 decimals leave out
// the point as well.
QString fixed(double value, int decimals, bool grouped)
{
    QString text =
        formatFloat(QString(grouped ? QStringLiteral("#,##0") : QStringLiteral("0"))
                        + (decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString()),
                    value);
    return text;
}

QString scientific(double value, int precision)
{
    // Here precision counts significant digits, while Qt counts those after the point, hence the
    // minus one: 1500 with precision 3 becomes 1.50E+003.
    QString text = QString::number(value, 'E', std::clamp(precision, 1, 18) - 1);
    // Pascal writes three exponent digits: 1.5E+003.
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    // Skips the E and its sign, leaving the digits to be padded: "03" becomes "003".
    QString exponent = text.mid(e + 2);
    while (exponent.size() < 3)
        exponent.prepend(QLatin1Char('0'));
    text = text.left(e + 2) + exponent;
    return text.replace(QLatin1Char('.'), decimalSeparator());
}

} // namespace

QString formatText(const QString &pattern, const std::vector<Value> &args)
{
    QString out;
    size_t next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= pattern.size())
            bad(pattern);
        if (pattern[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // Returns -1 when there are no digits, so a missing number differs from a written 0. The
        // cap keeps the multiplication by 10 within an int however many digits follow.
        auto number = [&]() -> int {
            int n = -1;
            while (i < pattern.size() && pattern[i].isDigit())
                n = std::min((n < 0 ? 0 : n) * 10 + pattern[i++].digitValue(), 100000);
            return n;
        };
        bool left = false;
        // This number may be a width or an argument index; only a following colon tells. In
        // "%1:-8s" the 1 selects the argument, and width is set back to -1 so that -8 can still be
        // read.
        int width = number();
        if (i < pattern.size() && pattern[i] == QLatin1Char(':')) { // an argument index
            if (width < 0)
                bad(pattern);
            // Indexes count from 0 and move the running position: "%1:s %s" takes arguments 1 and
            // 2.
            next = size_t(width);
            ++i;
            width = -1;
        }
        if (width < 0 && i < pattern.size() && pattern[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        if (width < 0)
            width = number();
        int precision = -1;
        if (i < pattern.size() && pattern[i] == QLatin1Char('.')) {
            ++i;
            // A point without digits means precision 0, so "%.f" prints no decimals.
            precision = std::max(number(), 0);
        }
        // Checked once for both failures: the pattern ends before the conversion letter, or no
        // argument is left.
        if (i >= pattern.size() || next >= args.size())
            bad(pattern);
        const Value &arg = args[next++];
        QString text;
        switch (pattern[i].toLower().unicode()) {
        case 'd':
        case 'u':
            if (arg.kind() != Value::Kind::Int)
                bad(pattern);
            // Zeros are added to the magnitude and the sign comes last, so "%.5d" turns -42 into
            // -00042.
            text = QString::number(std::abs(arg.integer()));
            if (precision > text.size())
                text = QString(precision - text.size(), QLatin1Char('0')) + text;
            if (arg.integer() < 0)
                text.prepend(QLatin1Char('-'));
            break;
        case 'x':
            if (arg.kind() != Value::Kind::Int)
                bad(pattern);
            // The unsigned cast prints negative numbers in two's complement: -1 gives sixteen F
            // digits.
            text = QString::number(quint64(arg.integer()), 16).toUpper();
            if (precision > text.size())
                text = QString(precision - text.size(), QLatin1Char('0')) + text;
            break;
        case 's':
            text = arg.toText();
            // For text, precision is a maximum length: "%.3s" cuts 'abcdef' to 'abc'.
            if (precision >= 0)
                text = text.left(precision);
            break;
        case 'f': text = fixed(arg.toReal(), precision < 0 ? 2 : std::min(precision, 18), false); break;
        case 'n': text = fixed(arg.toReal(), precision < 0 ? 2 : std::min(precision, 18), true); break;
        case 'e': text = scientific(arg.toReal(), precision < 0 ? 15 : precision); break;
        case 'g': text = formatReal(arg.toReal()); break;
        default: bad(pattern);
        }
        // Width only pads; a longer text is kept whole.
        if (width > text.size())
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

QString formatDateTime(const QString &pattern, double dateTime)
{
    const QDateTime dt = dateTimeFromValue(dateTime);
    if (!dt.isValid())
        throw ConversionError(QStringLiteral("Неправильна дата"));
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QLocale locale;
    QString out;
    // Tells minutes from months for 'm'. Separators leave it alone and other letters clear it: in
    // "hh:mm dd.mm" the first mm is minutes, the second the month.
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { // quoted literal text
            const qsizetype end = pattern.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as literal text.
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c.toLower())
            ++n;
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        switch (c.toLower().unicode()) {
        // One or two letters give the last two digits (2007 becomes 07), three or more the full
        // year.
        case 'y': out += n <= 2 ? two(d.year() % 100) : QString::number(d.year()); break;
        case 'm':
            if (afterHour && n <= 2) // "hh:mm" means minutes
                out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            else
                out += n == 1 ? QString::number(d.month())
                    : n == 2  ? two(d.month())
                              : locale.monthName(d.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'd':
            out += n == 1 ? QString::number(d.day())
                : n == 2  ? two(d.day())
                          : locale.dayName(d.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'h': out += n == 1 ? QString::number(t.hour()) : two(t.hour()); break;
        case 'n': out += n == 1 ? QString::number(t.minute()) : two(t.minute()); break;
        case 's': out += n == 1 ? QString::number(t.second()) : two(t.second()); break;
        case 'z':
            out += n >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) : QString::number(t.msec());
            break;
        // Separators and unknown letters are copied as written, the whole run at once, because i
        // then advances by n.
        default: out += pattern.mid(i, n);
        }
        if (c.toLower() == QLatin1Char('h'))
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += n;
    }
    return out;
}

} // namespace platform::script
