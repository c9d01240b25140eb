#pragma once

// The process-wide number and date conventions that every text conversion of the program
// follows. They are taken from the system locale when the program starts; code and tests
// may set them.

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

namespace platform {

// Reads the separators and the short date format from the system locale (Ukrainian ones when
// the system sets no locale), and makes Ukrainian Qt's default locale.
void initLocaleFromSystem();

QChar decimalSeparator();
void setDecimalSeparator(QChar separator);
QChar thousandSeparator();
void setThousandSeparator(QChar separator);

// A QDate format string ("dd.MM.yyyy").
QString shortDateFormat();
void setShortDateFormat(const QString &format);

QString formatShortDate(const QDate &date);
// An invalid date when the text does not read in the short format.
QDate parseShortDate(const QString &text);

// The locale's real-number reader: optional blanks, sign, digits with at most one decimal
// separator (the process-wide one; "." is not accepted in its place), an optional exponent.
// Nothing when the text is not such a number or does not fit a double.
std::optional<double> readReal(const QString &text);

} // namespace platform
