/*
 * Turns doubles into text and back under the process-wide separators, which are read anew on each
 * call. formatReal breaks a value into significant digits and an exponent and places the point
 * itself. formatFloat takes the counts parsed from a pattern, rounds the absolute value to plain
 * digits with ".", then trims, pads, groups and signs them; general patterns and non-finite values
 * go to formatReal instead. readFormatted drops the grouping and leaves the parsing to readReal.
 */
#include "platform/system/NumberFormat.h"

#include "platform/system/Locale.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct Decimal
{
    bool negative = false;
    QString digits;   // significant digits, no trailing zeros, at least one
    int exponent = 0; // of the first digit
};

Decimal significant(double value, int precision)
{
    Decimal d;
    // The 'e' form counts only digits after the point, hence one less than the precision. -1234.5
    // ends as negative, "12345", exponent 3.
    const QString e = QString::number(value, 'e', precision - 1); // "-1.23450000000000e+03"
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString mantissa = e.left(ePos);
    if (mantissa.startsWith(QLatin1Char('-'))) {
        d.negative = true;
        mantissa.remove(0, 1);
    }
    mantissa.remove(QLatin1Char('.'));
    while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    d.digits = mantissa;
    d.exponent = e.mid(ePos + 1).toInt();
    return d;
}

// The slow, exact answer: is |value| a half at `decimals` places? printf breaks such ties to
// even, so they are found by looking thirty digits further and rounded up by hand.
bool isExactHalf(double a, int decimals)
{
    const QString tail = QString::number(a, 'f', decimals + 30).right(30);
    return tail.startsWith(QLatin1Char('5')) && tail.mid(1).count(QLatin1Char('0')) == 29;
}

// Rounds |value| to `decimals` places, halves away from zero, into plain digits with ".".
QString roundedAbs(double value, int decimals)
{
    const double a = std::fabs(value);
    // One digit more, correctly rounded, settles the rounding unless that digit is a 5: only
    // then can the value lie so near a half that its exact digits have to tell.
    QString text = QString::number(a, 'f', decimals + 1);
    if (text.endsWith(QLatin1Char('5'))) {
        // 0.125 at two places is a true tie, and adding 0.005 lifts it to 0.13. 1.005 is stored
        // slightly below the half, so plain rounding correctly gives 1.00.
        if (isExactHalf(a, decimals))
            return QString::number(a + std::pow(10.0, -decimals) / 2, 'f', decimals);
        return QString::number(a, 'f', decimals);
    }
    bool up = text.back() > QLatin1Char('5');
    text.chop(decimals == 0 ? 2 : 1); // the digit, and with no decimals left the point too
    // Carries leftwards through nines, stepping over the point: 9.996 at two places is cut to
    // 9.99, becomes 0.00, and gets a leading 1 to make 10.00.
    for (qsizetype i = text.size() - 1; up; --i) {
        if (i < 0) {
            text.prepend(QLatin1Char('1'));
            break;
        }
        if (text[i] == QLatin1Char('.'))
            continue;
        up = text[i] == QLatin1Char('9');
        text[i] = up ? QLatin1Char('0') : QChar(text[i].unicode() + 1);
    }
    return text;
}

} // namespace

QString formatReal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    const Decimal d = significant(value, 15);
    const QChar sep = decimalSeparator();
    QString text = d.negative ? QStringLiteral("-") : QString();
    if (d.exponent >= 15 || d.exponent < -5) {
        text += d.digits.left(1);
        if (d.digits.size() > 1)
            text += sep + d.digits.mid(1);
        return text + QLatin1Char('E') + QString::number(d.exponent);
    }
    // The zeros after the point number one less than the negated exponent: 0.00123 has exponent -3
    // and gets two.
    if (d.exponent < 0)
        return text + QLatin1Char('0') + sep + QString(-d.exponent - 1, QLatin1Char('0')) + d.digits;
    const int wholeDigits = d.exponent + 1;
    QString whole = d.digits.left(wholeDigits);
    // Trailing zeros were stripped from the digits, so 1200 arrives as "12" with exponent 3 and
    // needs two back.
    whole += QString(std::max<qsizetype>(0, wholeDigits - d.digits.size()), QLatin1Char('0'));
    text += whole;
    if (d.digits.size() > wholeDigits)
        text += sep + d.digits.mid(wholeDigits);
    return text;
}

// Only counts matter, not the places of the characters: "#,##0.00" gives one whole digit, two to
// two decimals, and grouping. A pattern with nothing before its ";" is general too.
NumberPattern NumberPattern::of(const QString &pattern)
{
    const QString section = pattern.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = section.indexOf(QLatin1Char('.'));
    const QString wholePattern = point < 0 ? section : section.left(point);
    const QString fractionPattern = point < 0 ? QString() : section.mid(point + 1);
    NumberPattern p;
    p.general = section.isEmpty();
    p.minWhole = int(wholePattern.count(QLatin1Char('0')));
    p.minDecimals = int(fractionPattern.count(QLatin1Char('0')));
    p.maxDecimals = p.minDecimals + int(fractionPattern.count(QLatin1Char('#')));
    p.thousands = wholePattern.contains(QLatin1Char(','));
    return p;
}

QString formatFloat(const QString &pattern, double value) { return formatFloat(NumberPattern::of(pattern), value); }

QString formatFloat(const NumberPattern &pattern, double value)
{
    if (pattern.general || !std::isfinite(value))
        return formatReal(value);

    const QString rounded = roundedAbs(value, pattern.maxDecimals);
    const qsizetype dot = rounded.indexOf(QLatin1Char('.'));
    // The views below point into `rounded`, which must stay alive and unchanged until the text is
    // built.
    const QStringView digits(rounded);
    QStringView whole = dot < 0 ? digits : digits.left(dot);
    QStringView fraction = dot < 0 ? QStringView() : digits.mid(dot + 1);
    while (fraction.size() > pattern.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A pattern without "0" before the point drops a lone zero, so 0.5 by "#.00" starts with the
    // separator.
    if (whole == QLatin1String("0") && pattern.minWhole == 0)
        whole = QStringView();

    // Tested on the rounded digits, so that -0.004 by "0.00" gives no minus sign.
    const bool zero = std::all_of(rounded.begin(), rounded.end(),
                                  [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    QString text;
    text.reserve(rounded.size() + pattern.minWhole + rounded.size() / 3 + 2);
    if (value < 0 && !zero)
        text += QLatin1Char('-');
    const qsizetype wholeDigits = std::max<qsizetype>(whole.size(), pattern.minWhole);
    const QChar separator = thousandSeparator();
    for (qsizetype i = 0; i < wholeDigits; ++i) {
        // Counts the digits still to come, padding included, so 1234567 is split before its 2 and
        // its 5.
        if (pattern.thousands && i > 0 && (wholeDigits - i) % 3 == 0)
            text += separator;
        // Negative while in the padding: 7 by "000" runs through -2, -1 and 0, giving "007".
        const qsizetype at = i - (wholeDigits - whole.size());
        text += at < 0 ? QLatin1Char('0') : whole[at];
    }
    if (!fraction.isEmpty()) {
        text += decimalSeparator();
        text += fraction;
    }
    // Zero by "#" leaves no digits at all, and still has to show something.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

std::optional<double> readFormatted(const QString &pattern, const QString &text)
{
    QString plain = text;
    // Were both separators the same character, removing it would take the decimal point out as
    // well and turn 1.50 into 150.
    if (NumberPattern::of(pattern).thousands && thousandSeparator() != decimalSeparator())
        plain.remove(thousandSeparator());
    const std::optional<double> value = readReal(plain);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace platform
