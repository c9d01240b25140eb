/*
 * Converts between whatever a caller hands in and the type declared for one dataset column, and
 * reads that column of the active row back as number, text or date. Values live in the dataset's
 * rows, not here, so the same object answers differently once the active row moves. The readers
 * start from value(), which may first have the dataset fill in calculated columns. A write passes
 * the state checks in setValue, then converted builds the typed value, and only then is a row
 * touched. A value that does not fit ends in conversionFailed, which throws.
 */
#include "platform/db/Field.h"

#include "platform/Errors.h"
#include "platform/db/Dataset.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"
#include "platform/system/NumberFormat.h"

#include <climits>
#include <cmath>

namespace platform {

namespace {

// Blanks around the digits are allowed. A whole number beyond the int range gives nothing, just as
// letters do; integerProblem tells the two apart afterwards.
std::optional<int> readInteger(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// UTC has no skipped or repeated hours, so each valid date and time of day can be held exactly as
// it reads.
QDateTime naive(const QDate &date, const QTime &time) { return QDateTime(date, time, Qt::UTC); }

QDateTime readDateTime(const QString &text)
{
    // The locale's short date is tried first, then the same with a time, then the fixed year-first
    // forms. An invalid result means that nothing matched.
    const QString t = text.trimmed();
    const QDate shortDate = parseShortDate(t);
    if (shortDate.isValid())
        return naive(shortDate, QTime(0, 0));
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        const QDate date = parseShortDate(t.left(blank));
        // A one-digit hour is taken, which is how textOf writes the time.
        const QTime time = QTime::fromString(t.mid(blank + 1).trimmed(), QStringLiteral("H:mm:ss"));
        if (date.isValid() && time.isValid())
            return naive(date, time);
    }
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        // The parsed result is in local time, so only its date and clock reading are carried over
        // into the naive form.
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return naive(dt.date(), dt.time());
    }
    return {};
}

} // namespace

// The declaration is kept as a copy, the dataset as a reference, so the dataset must outlive the
// field.
Field::Field(Dataset &dataset, int index, const FieldDef &def, bool calculated)
    : m_dataset(dataset)
    , m_index(index)
    , m_def(def)
    , m_calculated(calculated)
{}

QVariant Field::value() const
{
    Row *row = m_dataset.activeRow();
    if (!row)
        return {};
    // In the CalcFields state the row is read as it stands, so that a calculation reading another
    // calculated field does not ask for the calculation again.
    if (m_calculated && m_dataset.state() != Dataset::State::CalcFields)
        m_dataset.ensureCalculated(*row);
    return row->values[std::size_t(m_index)];
}

bool Field::isNull() const { return value().isNull(); }

int Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double) {
        // Rounds halves to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives
        // 4. The range is tested before the cast, because casting a double that does not fit an
        // int is undefined.
        const double d = std::nearbyint(v.toDouble());
        if (!std::isfinite(d) || d < INT_MIN || d > INT_MAX)
            conversionFailed(v, std::isfinite(d) ? Expected::TooLarge : Expected::Integer);
        return int(d);
    }
    if (holdsNumber(v))
        return v.toInt();
    // The cast cuts the fraction off towards zero, unlike the rounding done for doubles above.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return int(asFloat());
    const std::optional<int> n = readInteger(v.toString());
    if (!n)
        conversionFailed(v, integerProblem(v.toString()));
    return *n;
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (holdsNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QDate)
        return dateValue(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return dateTimeValue(v.toDateTime());
    // Unreadable text throws instead of giving 0, so a 0 from text is a real zero.
    const std::optional<double> d = readReal(v.toString());
    if (!d)
        conversionFailed(v, Expected::Real);
    return *d;
}

QString Field::asString() const { return textOf(value()); }

// A null gives an invalid QDate, taken from the invalid date-time.
QDate Field::asDate() const { return asDateTime().date(); }

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    return converted(v).toDateTime();
}

QString Field::displayText() const { return displayTextOf(value()); }

QString Field::textOf(const QVariant &v) const
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: return formatReal(v.toDouble());
    case QMetaType::QDate: return formatShortDate(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QString date = formatShortDate(dt.date());
        // Midnight is left out, and readDateTime puts it back for a date without a time. Fractions
        // of a second are not written.
        if (dt.time() == QTime(0, 0))
            return date;
        return date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
    }
    default: return v.toString();
    }
}

QString Field::displayTextOf(const QVariant &v) const
{
    // The value decides here, not the declared type, so a number in a Variant column is formatted
    // too.
    if (!m_displayFormat.isEmpty() && holdsNumber(v))
        return formatFloat(m_displayFormat, v.toDouble());
    return textOf(v);
}

// State is checked before the value is converted, and conversion comes before any change, so a
// value that throws leaves the row and the modified flag as they were.
void Field::setValue(const QVariant &value)
{
    Dataset &d = m_dataset;
    d.checkActive();
    if (m_calculated) {
        // Calculated fields skip the editing and read-only checks, but can be filled only while
        // the dataset has a row under calculation.
        if (d.state() != Dataset::State::CalcFields || !d.m_calcRow)
            d.fail(QStringLiteral("поле \"%1\" обчислюється і заповнюється лише під час обчислення").arg(name()));
        d.m_calcRow->values[std::size_t(m_index)] = converted(value);
        return;
    }
    if (!d.isEditing())
        d.fail(QStringLiteral("набір даних не в режимі редагування (поле \"%1\")").arg(name()));
    if (m_readOnly)
        d.fail(QStringLiteral("поле \"%1\" лише для читання").arg(name()));
    const QVariant v = converted(value);
    Row *row = d.activeRow();
    row->values[std::size_t(m_index)] = v;
    // Calculated columns may depend on this value, so the row is marked stale and the next read of
    // one goes through ensureCalculated.
    row->calculated = false;
    d.m_modified = true;
    // Emitted last, so that a listener reading the row back finds the new value and flags.
    emit d.rowChanged(d.m_current);
}

// Leaves the row alone, so it can also be used to try a value out. Null stays null for each type,
// which is what lets clear() work.
QVariant Field::converted(const QVariant &value) const
{
    if (value.isNull())
        return {};
    const int typeId = value.typeId();
    const bool isText = typeId == QMetaType::QString || typeId == QMetaType::QByteArray || typeId == QMetaType::QChar;
    // An empty text is an empty field, as the store has always kept it.
    if (isText && value.toString().isEmpty())
        return {};

    switch (m_def.type) {
    case FieldType::Variant: return value;
    case FieldType::Text:
    case FieldType::Memo: {
        // Values that are not text take the same spelling as asString gives them.
        const QString text = isText ? value.toString() : textOf(value);
        // The length is counted in UTF-16 units, so a character outside the basic plane takes two.
        // Memo has no limit.
        if (m_def.type == FieldType::Text && text.size() > m_def.size) {
            m_dataset.fail(QStringLiteral("текст для поля \"%1\" довший за %2 символів (%3)")
                               .arg(name())
                               .arg(m_def.size)
                               .arg(text.size()));
        }
        return text;
    }
    case FieldType::AutoInc:
    case FieldType::Integer: {
        if (isText) {
            if (value.toString().trimmed().isEmpty())
                return {};
            // Text must be a whole number: "2.5" throws, while the number 2.5 is rounded to 2
            // further down.
            const std::optional<int> n = readInteger(value.toString());
            if (!n)
                conversionFailed(value, integerProblem(value.toString()));
            return *n;
        }
        double d = 0;
        if (typeId == QMetaType::QDate || typeId == QMetaType::QDateTime)
            d = typeId == QMetaType::QDate ? dateValue(value.toDate()) : dateTimeValue(value.toDateTime());
        else if (holdsNumber(value))
            d = value.toDouble();
        else
            conversionFailed(value, Expected::Integer);
        // A double holds each 32-bit integer exactly, so going through it loses nothing that
        // passes the range check.
        d = std::nearbyint(d);
        if (!std::isfinite(d) || d < INT_MIN || d > INT_MAX)
            conversionFailed(value, std::isfinite(d) ? Expected::TooLarge : Expected::Integer);
        return int(d);
    }
    case FieldType::Float: {
        if (isText) {
            if (value.toString().trimmed().isEmpty())
                return {};
            const std::optional<double> d = readReal(value.toString());
            if (!d)
                conversionFailed(value, Expected::Real);
            return *d;
        }
        if (typeId == QMetaType::QDate)
            return dateValue(value.toDate());
        if (typeId == QMetaType::QDateTime)
            return dateTimeValue(value.toDateTime());
        // Infinity and NaN are refused like a value that is no number.
        if (!holdsNumber(value) || !std::isfinite(value.toDouble()))
            conversionFailed(value, Expected::Real);
        return value.toDouble();
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        // Starts invalid, so a value that no branch below takes is reported as not being a date.
        QDateTime dt;
        if (typeId == QMetaType::QDate)
            dt = naive(value.toDate(), QTime(0, 0));
        else if (typeId == QMetaType::QDateTime)
            dt = naive(value.toDateTime().date(), value.toDateTime().time());
        else if (holdsNumber(value))
            dt = dateTimeFromValue(value.toDouble());
        else if (isText && value.toString().trimmed().isEmpty())
            return {};
        else if (isText)
            dt = readDateTime(value.toString());
        if (!dt.isValid())
            conversionFailed(value, Expected::Date);
        // The time of day is dropped only here, so a Date field accepts a date-time as well.
        if (m_def.type == FieldType::Date)
            return dt.date();
        return dt;
    }
    }
    return value;
}

namespace {

struct Expectation
{
    const char *verdict; // after the value and the field's name
    const char *reason;  // for a message that names the field by what the user sees
};

// ORDER Field::Expected
constexpr Expectation kExpected[] = {
    {"не є цілим числом", "потрібне ціле число"},
    {"не є дійсним числом", "потрібне число"},
    {"не є датою", "потрібна дата"},
    {"— завелике число", "завелике число"},
};

} // namespace

// A number that reads but does not fit is told apart from text that is no whole number.
Field::Expected Field::integerProblem(const QString &text)
{
    // A reading of 3000000000 lies above INT_MAX and gives TooLarge; 2.5 or a word gives Integer.
    const std::optional<double> d = readReal(text);
    return d && std::isfinite(*d) && (*d < INT_MIN || *d > INT_MAX) ? Expected::TooLarge : Expected::Integer;
}

void Field::conversionFailed(const QVariant &value, Expected expected) const
{
    const Expectation &e = kExpected[int(expected)];
    // One arg call fills all the places in a single pass, so a "%2" inside the value is not taken
    // for a placeholder.
    throw ConversionError(QStringLiteral("%1: значення \"%2\" поля \"%3\" %4")
                              .arg(m_dataset.name(), value.toString(), name(), QString::fromUtf8(e.verdict)),
                          QString::fromUtf8(e.reason));
}

} // namespace platform
