/*
 * Decides whether a value read from an old table fits a field of the new one, and converts it
 * where the types differ but the meaning carries over. The target field's type picks the rule, and
 * the value's own type then decides between passing as it is, being converted and being refused. A
 * result carries either a value or a refusal text, never both; a null value comes back empty and
 * without a refusal.
 */
#include "data/import/FieldConversion.h"

#include <QDateTime>

#include <climits>
#include <cmath>

using platform::FieldType;

namespace {

// What a value is, as the refusal names it.
QString kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    // Cut to 40 characters so that a long memo does not swamp the message.
    case QMetaType::QString: return QStringLiteral("текст «%1»").arg(value.toString().left(40));
    case QMetaType::Int: return QStringLiteral("ціле число %1").arg(value.toInt());
    case QMetaType::Double: return QStringLiteral("число %1").arg(value.toDouble());
    case QMetaType::QDate: return QStringLiteral("дата %1").arg(value.toDate().toString(QStringLiteral("dd.MM.yyyy")));
    case QMetaType::QDateTime:
        return QStringLiteral("дата й час %1").arg(value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    default: return QStringLiteral("двійкові дані");
    }
}

QString wanted(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: return QStringLiteral("текст");
    case FieldType::AutoInc:
    case FieldType::Integer: return QStringLiteral("ціле число");
    case FieldType::Float: return QStringLiteral("число");
    case FieldType::Date: return QStringLiteral("дата");
    case FieldType::DateTime: return QStringLiteral("дата й час");
    // With no default branch, a compiler that checks enum switches can point out a newly added
    // type here.
    case FieldType::Variant: break;
    }
    return QStringLiteral("значення");
}

FieldValue refused(const QVariant &value, FieldType type)
{
    // Both places are filled in one pass, so a "%1" inside the quoted value is not taken for a
    // place.
    return {{}, QStringLiteral("потрібне %1, а у файлі %2").arg(wanted(type), kindOf(value))};
}

} // namespace

FieldValue convertForField(const QVariant &value, const platform::FieldDef &field)
{
    if (value.isNull())
        return {};
    const int type = value.typeId();
    switch (field.type) {
    case FieldType::Text:
        // The limit is inclusive: in a field of 250, a text of 250 passes and one of 251 is
        // refused whole, not cut.
        if (type == QMetaType::QString && value.toString().size() > field.size) {
            return {{},
                    QStringLiteral("текст довший за %1 символів (%2): «%3…»")
                        .arg(field.size)
                        .arg(value.toString().size())
                        .arg(value.toString().left(40))};
        }
        // The type check is shared with Memo, which has no length limit; a value that is not a
        // string is refused there.
        [[fallthrough]];
    case FieldType::Memo: return type == QMetaType::QString ? FieldValue{value, {}} : refused(value, field.type);
    case FieldType::AutoInc:
    case FieldType::Integer:
        if (type == QMetaType::Int)
            return {value, {}};
        if (type == QMetaType::Double) {
            const double x = value.value<double>();
            // 12.0 becomes 12, while 12.5 is refused. NaN fails the first comparison and the
            // infinities fail the range, so the cast below only meets numbers an int can hold.
            if (x == std::trunc(x) && x >= INT_MIN && x <= INT_MAX)
                return {int(x), {}};
        }
        return refused(value, field.type);
    case FieldType::Float:
        if (type == QMetaType::Double)
            return {value, {}};
        // A double holds every 32-bit integer exactly, so nothing is lost.
        if (type == QMetaType::Int)
            return {double(value.value<int>()), {}};
        return refused(value, field.type);
    case FieldType::Date:
        if (type == QMetaType::QDate)
            return {value, {}};
        // The time of day is dropped: 14.03.2005 16:30 becomes 14.03.2005.
        if (type == QMetaType::QDateTime)
            return {value.toDateTime().date(), {}};
        return refused(value, field.type);
    case FieldType::DateTime:
        if (type == QMetaType::QDateTime)
            return {value, {}};
        // A bare date becomes midnight in UTC, so the result does not depend on the computer's
        // time zone.
        if (type == QMetaType::QDate)
            return {QDateTime(value.toDate(), QTime(0, 0), Qt::UTC), {}};
        return refused(value, field.type);
    case FieldType::Variant: break;
    }
    return {value, {}};
}
