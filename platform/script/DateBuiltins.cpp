#include "platform/script/BuiltinSupport.h"
#include "platform/script/TextFormat.h"

#include "platform/system/Clock.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"

namespace platform::script {

namespace {

double dateArg(const Value &v) { return v.toReal(); }

// Kept alphabetical for reading; lookup is by name.
const Builtin kDates[] = {
    {"DATE", 0, 0, 0, [](Interpreter &, Args &) { return Value(dateValue(today())); }},
    {"DATETOSTR", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const QDate d = dateFromValue(dateArg(a[0]));
         if (!d.isValid())
             conversion(QStringLiteral("Неправильна дата"));
         return Value(formatShortDate(d));
     }},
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
    {"ENCODEDATE", 3, 3, 0,
     [](Interpreter &, Args &a) {
         const qint64 y = a[0].toInt(), m = a[1].toInt(), d = a[2].toInt();
         const QDate date =
             y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31 ? QDate(int(y), int(m), int(d)) : QDate();
         if (!date.isValid())
             conversion(QStringLiteral("Неправильна дата %1.%2.%3").arg(d).arg(m).arg(y));
         return Value(dateValue(date));
     }},
    {"FORMATDATETIME", 2, 2, 0,
     [](Interpreter &, Args &a) { return Value(formatDateTime(a[0].toText(), dateArg(a[1]))); }},
    {"NOW", 0, 0, 0, [](Interpreter &, Args &) { return Value(dateTimeValue(now())); }},
};

} // namespace

std::span<const Builtin> dateBuiltins() { return kDates; }

} // namespace platform::script
