#pragma once

// Field types of the store and how a table is declared to it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

enum class FieldType {
    AutoInc,  // 32-bit key that the store assigns, read-only to the program
    Integer,  // 32-bit signed integer
    Text,     // text of at most `size` characters
    Float,    // double
    Date,     // calendar date (QDate)
    DateTime, // date and time of day (QDateTime, naive)
    Memo,     // text of any length
    Variant,  // a computed query column: whatever the store returns
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Variant;
    int size = 0; // characters, for Text
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;        // the first field is the key, an integer in every table a dataset shows
    bool storeAssignedKey = false; // the store numbers new rows, never reusing a number
    QList<QStringList> indexes;    // field lists the cursors order by

    const FieldDef *field(const QString &fieldName) const;
};

bool isNumeric(FieldType type);
bool isTextual(FieldType type);
// Whether a value holds a number of any width (or a flag, which counts as 0 or 1).
bool holdsNumber(const QVariant &value);

} // namespace platform
