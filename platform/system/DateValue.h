#pragma once

// A date value is a real number of days since 30 December 1899, its fraction the time of
// day. Before that day the whole part counts back and the fraction still adds the time
// (-1.25 is 29 December 1899, 06:00). A value on 30 December 1899 means that no date is set.
// Date-times are naive: their fields are taken as they stand, with no time zone conversion.

#include <QDate>
#include <QDateTime>

namespace platform {

// True when the value falls on 30 December 1899, whatever its time.
bool isNoDate(double value);

// Invalid when the value is not finite or lies outside the years 1 to 9999.
QDate dateFromValue(double value);
QDateTime dateTimeFromValue(double value);

double dateValue(const QDate &date);
double dateTimeValue(const QDateTime &dateTime);

} // namespace platform
