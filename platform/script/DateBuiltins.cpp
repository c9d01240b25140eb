/*
 * Implements the date and time functions on real numbers, where the whole part counts days and the
 * fraction is the time of day. Arguments are converted to such a number first and then split,
 * through dateFromValue for the calendar date and timeOfDay for the time. Results that are dates
 * go back as date values, and parts are returned through var arguments selected by the entry's bit
 * mask.
 */
#include "platform/script/BuiltinSupport.h"
#include "platform/script/TextFormat.h"

#include "platform/system/Clock.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"

namespace platform::script {

namespace {

double dateArg(const Value &v) { return v.toReal(); }

QDate validDate(const Value &v)
{
    const QDate d = dateFromValue(dateArg(v));
    if (!d.isValid())
        conversion(QStringLiteral("Неправильна дата"));
    return d;
}

constexpr qint64 kMsPerDay = 24 * 60 * 60 * 1000;

// The time of day of a date value, in milliseconds; times count forward even before 1899.
qint64 timeOfDay(double value)
{
    // The sign is dropped, so -1.25 and 1.25 both mean 6:00, that is 21,600,000 ms. A fraction
    // just below 1 can round up to a full day, and the cap keeps it at 23:59:59.999.
    const double fraction = std::fabs(value - std::trunc(value));
    return std::min<qint64>(qint64(std::llround(fraction * double(kMsPerDay))), kMsPerDay - 1);
}

// Kept alphabetical for reading; lookup is by name.
const Builtin kDates[] = {
    {"DATE", 0, 0, 0, [](Interpreter &, Args &) { return Value::date(dateValue(today())); }},
    {"DATETOSTR", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const QDate d = dateFromValue(dateArg(a[0]));
         if (!d.isValid())
             conversion(QStringLiteral("Неправильна дата"));
         return Value(formatShortDate(d));
     }},
    {"DAYOFWEEK", 1, 1, 0,
     [](Interpreter &, Args &a) { return Value(qint64(validDate(a[0]).dayOfWeek() % 7 + 1)); }}, // Sunday is 1
    {"DECODEDATE", 4, 4, 0b1110,
     [](Interpreter &, Args &a) {
         const QDate d = dateFromValue(dateArg(a[0]));
         if (!d.isValid())
             conversion(QStringLiteral("Неправильна дата"));
         // Mask 0b1110 marks arguments 1 to 3 for writing back; argument 0, the date, is left as
         // it was.
         a[1] = Value(qint64(d.year()));
         a[2] = Value(qint64(d.month()));
         a[3] = Value(qint64(d.day()));
         return Value();
     }},
    {"DECODETIME", 5, 5, 0b11110,
     [](Interpreter &, Args &a) {
         const qint64 ms = timeOfDay(dateArg(a[0]));
         // For 0.75 the time is 64,800,000 ms, which gives 18 hours and zero for the other parts.
         a[1] = Value(ms / 3'600'000);
         a[2] = Value(ms / 60'000 % 60);
         a[3] = Value(ms / 1000 % 60);
         a[4] = Value(ms % 1000);
         return Value();
     }},
    {"ENCODEDATE", 3, 3, 0,
     [](Interpreter &, Args &a) {
         const qint64 y = a[0].toInt(), m = a[1].toInt(), d = a[2].toInt();
         // The ranges are tested on the 64-bit numbers before they are narrowed to int, where a
         // huge value could turn into a plausible one. QDate then rejects days the month lacks,
         // such as 31 February.
         const QDate date =
             y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31 ? QDate(int(y), int(m), int(d)) : QDate();
         if (!date.isValid())
             conversion(QStringLiteral("Неправильна дата %1.%2.%3").arg(d).arg(m).arg(y));
         return Value::date(dateValue(date));
     }},
    {"ENCODETIME", 4, 4, 0,
     [](Interpreter &, Args &a) {
         const qint64 h = a[0].toInt(), m = a[1].toInt(), s = a[2].toInt(), ms = a[3].toInt();
         if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
             conversion(QStringLiteral("Неправильний час %1:%2:%3.%4").arg(h).arg(m).arg(s).arg(ms));
         // 18:30 becomes 1110 minutes, then 66,600,000 ms, and divided by the day's length about
         // 0.7708. The checks above keep the result below 1.
         return Value::date(double(((h * 60 + m) * 60 + s) * 1000 + ms) / double(kMsPerDay));
     }},
    {"FORMATDATETIME", 2, 2, 0,
     [](Interpreter &, Args &a) { return Value(formatDateTime(a[0].toText(), dateArg(a[1]))); }},
    // IncMonth keeps the time and moves the 31st to the last day of a shorter month.
    {"INCMONTH", 1, 2, 0,
     [](Interpreter &, Args &a) {
         const double value = dateArg(a[0]);
         const qint64 months = a.size() > 1 ? a[1].toInt() : 1;
         // Bounds the count before it is narrowed to int; 120,000 months are 10,000 years, more
         // than the accepted years 1 to 9999 span.
         if (std::llabs(months) > 12 * 10000)
             conversion(QStringLiteral("Неправильна кількість місяців %1").arg(months));
         const QDate moved = validDate(a[0]).addMonths(int(months));
         if (!moved.isValid() || moved.year() < 1 || moved.year() > 9999)
             conversion(QStringLiteral("Неправильна дата"));
         const double day = dateValue(moved), time = double(timeOfDay(value)) / double(kMsPerDay);
         // The time counts away from zero, so it is subtracted from a negative day: day -2 at 6:00
         // is -2.25. Adding would give -1.75, which reads as day -1 at 18:00.
         return Value::date(day < 0 ? day - time : day + time);
     }},
    {"ISLEAPYEAR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(QDate::isLeapYear(int(a[0].toInt()))); }},
    {"NOW", 0, 0, 0, [](Interpreter &, Args &) { return Value::date(dateTimeValue(now())); }},
};

} // namespace

std::span<const Builtin> dateBuiltins() { return kDates; }

} // namespace platform::script
