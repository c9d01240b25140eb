#pragma once

// Short reads and writes of a dataset's fields by their binding names, and a walk over its
// rows, for the operations that work through the data module's cursors.

#include "platform/db/Dataset.h"

inline platform::Field &fieldOf(platform::Dataset &d, const char *name)
{
    return d.fieldByName(QString::fromLatin1(name));
}
inline QVariant valueOf(platform::Dataset &d, const char *name) { return fieldOf(d, name).value(); }
inline int integerOf(platform::Dataset &d, const char *name) { return fieldOf(d, name).asInteger(); }
inline double floatOf(platform::Dataset &d, const char *name) { return fieldOf(d, name).asFloat(); }
inline void setField(platform::Dataset &d, const char *name, const QVariant &value)
{
    fieldOf(d, name).setValue(value);
}

// Calls `visit` on each row of the dataset in its order, from the first.
template <typename Visit>
void forEachRow(platform::Dataset &rows, Visit &&visit)
{
    for (rows.first(); !rows.eof(); rows.next())
        visit();
}
