/*
 * Writes doubles as text and reads such text back, using the process-wide separators from Locale.
 * formatReal takes the 15 significant digits that significant() cuts out and places the separator
 * by their exponent. formatFloat has the pattern parsed by NumberPattern::of, rounds the absolute
 * value, then trims, pads and groups the two halves before the sign goes on. readFormatted parses
 * the same pattern to learn whether group separators must come out before readReal sees the text.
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

// Lets the 'e' format do the rounding and takes its text apart: 1234.5 prints as
// 1.23450000000000e+03, which gives digits 12345 and exponent 3. The exponent is read after
// rounding, so a value that rounds up to 10^15 already has exponent 15.
Decimal significant(double value, int precision)
{
    Decimal d;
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

// Rounds |value| to `decimals` places, halves away from zero, into plain digits with ".".
QString roundedAbs(double value, int decimals)
{
    const double a = std::fabs(value);
    QString text = QString::number(a, 'f', decimals);
    // printf breaks exact ties to even; look further to find them and round them up.
    const QString longer = QString::number(a, 'f', decimals + 30);
    const QString tail = longer.right(30);
    // A tie is a 5 followed by 29 zeros. 0.125 to two places has that tail, so 0.125 + 0.005 is
    // printed as 0.13; 2.675 is stored slightly below the tie, its tail starts with 4, and it
    // stays 2.67.
    if (tail.startsWith(QLatin1Char('5')) && tail.mid(1).count(QLatin1Char('0')) == 29) {
        const double step = std::pow(10.0, -decimals);
        text = QString::number(a + step / 2, 'f', decimals);
    }
    return text;
}

QString grouped(const QString &whole)
{
    QString out;
    const QChar separator = thousandSeparator();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // Counts from the right: in 1234567 separators go before the 2 and the 5. The test for i >
        // 0 keeps one from leading a number such as 123.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += separator;
        out += whole[i];
    }
    return out;
}

} // namespace

QString formatReal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero also compares equal to 0, so it is written without a sign.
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
    // 0.00012 has exponent -4 and digits 12: three zeros follow the separator, then the digits.
    if (d.exponent < 0)
        return text + QLatin1Char('0') + sep + QString(-d.exponent - 1, QLatin1Char('0')) + d.digits;
    const int wholeDigits = d.exponent + 1;
    QString whole = d.digits.left(wholeDigits);
    // Puts back the zeros that significant() trimmed: 1200 comes as digits 12 with exponent 3, so
    // two are added.
    whole += QString(std::max<qsizetype>(0, wholeDigits - d.digits.size()), QLatin1Char('0'));
    text += whole;
    if (d.digits.size() > wholeDigits)
        text += sep + d.digits.mid(wholeDigits);
    return text;
}

NumberPattern NumberPattern::of(const QString &pattern)
{
    const QString section = pattern.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = section.indexOf(QLatin1Char('.'));
    const QString wholePattern = point < 0 ? section : section.left(point);
    const QString fractionPattern = point < 0 ? QString() : section.mid(point + 1);
    NumberPattern p;
    p.minWhole = int(wholePattern.count(QLatin1Char('0')));
    p.minDecimals = int(fractionPattern.count(QLatin1Char('0')));
    p.maxDecimals = p.minDecimals + int(fractionPattern.count(QLatin1Char('#')));
    p.thousands = wholePattern.contains(QLatin1Char(','));
    return p;
}

QString formatFloat(const QString &pattern, double value)
{
    if (pattern.section(QLatin1Char(';'), 0, 0).isEmpty() || !std::isfinite(value))
        return formatReal(value);
    // The names bind by position, so they must keep the order of the fields in NumberPattern.
    const auto [minWhole, minDecimals, maxDecimals, thousands] = NumberPattern::of(pattern);

    const QString rounded = roundedAbs(value, maxDecimals);
    const qsizetype dot = rounded.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? rounded : rounded.left(dot);
    QString fraction = dot < 0 ? QString() : rounded.mid(dot + 1);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A pattern without a whole "0" drops the lone zero: 0.5 by "#.00" becomes ",50" with a comma
    // separator.
    if (whole == QLatin1String("0") && minWhole == 0)
        whole.clear();
    // Padding comes before grouping, so that the added zeros are grouped too.
    if (whole.size() < minWhole)
        whole.prepend(QString(minWhole - whole.size(), QLatin1Char('0')));
    if (thousands)
        whole = grouped(whole);

    // Tests the rounded text, not the value: -0.001 by "0.00" must not show as a negative zero.
    const bool zero = std::all_of(rounded.begin(), rounded.end(),
                                  [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    QString text = value < 0 && !zero ? QStringLiteral("-") : QString();
    text += whole;
    if (!fraction.isEmpty())
        text += decimalSeparator() + fraction;
    return text.isEmpty() ? QStringLiteral("0") : text;
}

std::optional<double> readFormatted(const QString &pattern, const QString &text)
{
    QString plain = text;
    // With equal separators the removal would also take the decimal one and turn 1,5 into 15.
    if (NumberPattern::of(pattern).thousands && thousandSeparator() != decimalSeparator())
        plain.remove(thousandSeparator());
    const std::optional<double> value = readReal(plain);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace platform
