#include "platform/system/Locale.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

QChar g_decimalSeparator = QLatin1Char('.');
QChar g_thousandSeparator = QLatin1Char(',');
QString g_shortDateFormat = QStringLiteral("dd.MM.yyyy");

// Qt reads a two-digit year as 19xx, so a date written today with "yy" would read back a
// century early. Short dates are always written with four digits.
QString withFourDigitYear(QString format)
{
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

void initLocaleFromSystem()
{
    // A system that names no locale at all gets the conventions of the program's own users.
    QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        system = QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    const QString point = system.decimalPoint();
    setDecimalSeparator(point.size() == 1 ? point.at(0) : QLatin1Char('.'));
    const QString group = system.groupSeparator();
    setThousandSeparator(group.size() == 1 ? group.at(0) : QLatin1Char(' '));
    setShortDateFormat(system.dateFormat(QLocale::ShortFormat));
    // Qt's own widgets (a calendar's months, the file types' names) speak the program's language,
    // in the system's own variant of it where it has one.
    QLocale::setDefault(system.language() == QLocale::Ukrainian ? system
                                                                : QLocale(QLocale::Ukrainian, QLocale::Ukraine));
}

QChar decimalSeparator() { return g_decimalSeparator; }

void setDecimalSeparator(QChar separator) { g_decimalSeparator = separator; }

QChar thousandSeparator() { return g_thousandSeparator; }

void setThousandSeparator(QChar separator) { g_thousandSeparator = separator; }

QString shortDateFormat() { return g_shortDateFormat; }

void setShortDateFormat(const QString &format) { g_shortDateFormat = withFourDigitYear(format); }

QString formatShortDate(const QDate &date) { return date.toString(g_shortDateFormat); }

QDate parseShortDate(const QString &text) { return QDate::fromString(text.trimmed(), g_shortDateFormat); }

std::optional<double> readReal(const QString &text)
{
    // Rewritten into the C form for strtod, after checking the shape here so that strtod's
    // own leniency (hex, "inf", "nan", the C locale's point) never applies.
    const QString s = text.trimmed();
    QByteArray c;
    c.reserve(s.size());
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        c.append(char(s[i++].unicode()));
    int digits = 0;
    for (; i < s.size() && isAsciiDigit(s[i]); ++i, ++digits)
        c.append(char(s[i].unicode()));
    if (i < s.size() && s[i] == g_decimalSeparator) {
        c.append('.');
        for (++i; i < s.size() && isAsciiDigit(s[i]); ++i, ++digits)
            c.append(char(s[i].unicode()));
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        c.append('e');
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            c.append(char(s[i++].unicode()));
        int expDigits = 0;
        for (; i < s.size() && isAsciiDigit(s[i]); ++i, ++expDigits)
            c.append(char(s[i].unicode()));
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;

    const double value = std::strtod(c.constData(), nullptr);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace platform
