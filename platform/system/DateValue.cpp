/*
 * Converts between dates and real day counts. Reading splits a value into a whole day and a time
 * fraction, and dateTimeValue() joins them by the same sign rule, so both agree on days before the
 * epoch.
 */
#include "platform/system/DateValue.h"

#include <cmath>

namespace platform {

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMinValue = -693594.0; // just before 1 January 0001
constexpr double kMaxValue = 2958466.0; // just after 31 December 9999
constexpr qint64 kMsPerDay = 86400000;

bool inRange(double value) { return std::isfinite(value) && value > kMinValue && value < kMaxValue; }

} // namespace

bool isNoDate(double value) { return value > -1.0 && value < 1.0; }

QDate dateFromValue(double value)
{
    if (!inRange(value))
        return {};
    return kEpoch.addDays(qint64(std::trunc(value)));
}

QDateTime dateTimeFromValue(double value)
{
    if (!inRange(value))
        return {};
    const double day = std::trunc(value);
    // -1.25 splits into day -1 and 0.25, which is 21600000 ms or 06:00.
    qint64 ms = qint64(std::llround(std::fabs(value - day) * kMsPerDay));
    if (ms >= kMsPerDay)
        ms = kMsPerDay - 1; // a fraction that rounds up to midnight stays on its own day
    return QDateTime(kEpoch.addDays(qint64(day)), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

double dateValue(const QDate &date) { return double(kEpoch.daysTo(date)); }

double dateTimeValue(const QDateTime &dateTime)
{
    const double day = dateValue(dateTime.date());
    const double time = double(dateTime.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Day -1 at 06:00 gives -1 - 0.25 = -1.25; adding would give -0.75, which reads as day 0.
    return day < 0 ? day - time : day + time;
}

} // namespace platform
