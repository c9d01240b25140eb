#include "estimates/ParameterText.h"

#include "helpers/OriFunctions.h"
#include "platform/Errors.h"
#include "platform/system/NumberFormat.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>

namespace {

// The formats read apart; every other one is a plain number.
enum Format {
    Whole = 1,
    YesNo = 2,
    Category = 4,
    Scale = 5,
    AccuracyClass = 6,
    TraverseAccuracy = 7,
    AreaSquareMetres = 8,
    AreaHectares = 9,
    AreaThousandHectares = 10,
    AreaMillionHectares = 13,
    CountPlots = 14,
    CountPoints = 15,
};

const QString kYes = QStringLiteral("так");
const QString kNo = QStringLiteral("ні");

bool isArea(int format)
{
    return format == AreaSquareMetres || format == AreaHectares || format == AreaThousandHectares
        || format == AreaMillionHectares;
}

// Rounds halves to even, as the stored values were always rounded.
int roundedInt(double value) { return int(std::nearbyint(value)); }

// A whole number is what the text helper reads: its digits, whatever else stands between them
// ("1 000", "5 шт" and "-" read as 1000, 5 and 0). Refused are only the texts it would read as
// a plainly wrong number: a fraction, whose separator it leaves out ("2,5" would be 25), and a
// number beyond the whole numbers, which it would cut to their end.
int wholeNumber(const QString &text)
{
    static const QRegularExpression fraction(QStringLiteral("[.,]\\s*[0-9]"));
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    const qlonglong limit = text.trimmed().startsWith(QLatin1Char('-')) ? -qlonglong(INT_MIN) : INT_MAX;
    bool fits = true;
    const qlonglong value = digits.isEmpty() ? 0 : digits.toLongLong(&fits);
    if (text.contains(fraction) || !fits || value > limit)
        throw platform::ConversionError(QStringLiteral("потрібне ціле число"));
    return TextToInt(text);
}

} // namespace

QString parameterShownText(int format, double pValue)
{
    switch (format) {
    case YesNo: return pValue == 1 ? kYes : kNo;
    case Category: return IntToRoman(roundedInt(pValue));
    case AccuracyClass: {
        const int n = roundedInt(pValue);
        return n >= 1 && n <= 4 ? IntToRoman(n) : platform::formatReal(pValue);
    }
    case TraverseAccuracy: return QStringLiteral("1:") + platform::formatReal(pValue);
    default:
        if (isArea(format))
            return platform::formatReal(std::nearbyint(pValue * 10000) / 10000);
        return platform::formatReal(pValue);
    }
}

std::optional<double> parameterStoredValue(int format, const QString &text)
{
    switch (format) {
    case Whole: return wholeNumber(text);
    case YesNo: return text.toLower() == kYes ? 1 : 0;
    case Category:
    case AccuracyClass: return RomanToInt(text);
    case Scale:
    case TraverseAccuracy: return ScaleToInt(text);
    case CountPlots:
    case CountPoints: return std::nullopt;
    default: return TextToFloat(text, 0);
    }
}

QStringList parameterFixedChoices(int format)
{
    switch (format) {
    case YesNo: return {kYes, kNo};
    case Scale:
        return {QStringLiteral("1:500"),   QStringLiteral("1:1000"),   QStringLiteral("1:2000"),
                QStringLiteral("1:5000"),  QStringLiteral("1:10000"),  QStringLiteral("1:25000"),
                QStringLiteral("1:50000"), QStringLiteral("1:100000"), QStringLiteral("1:200000"),
                QStringLiteral("1:300000")};
    case AccuracyClass: return {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV")};
    case TraverseAccuracy:
        return {QStringLiteral("1:1000"), QStringLiteral("1:2000"), QStringLiteral("1:3000"), QStringLiteral("1:4000")};
    default: return {};
    }
}

bool fixedChoicesReplace(int format) { return format == YesNo; }
