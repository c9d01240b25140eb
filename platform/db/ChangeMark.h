#pragma once

// A mark the store keeps on a row of one table (the owner) while the rows that hang from it,
// through one table between, have changed since some of the owner's own fields were last
// written: figures that someone else (a report) derives from those rows and writes back, and that
// nobody has derived again yet. The store's triggers set the mark when a detail row is inserted,
// changed or deleted, whoever does it, and take it off when one of those fields changes or the
// owner row is deleted. A writer that writes the fields with the values they already had takes
// the mark off itself.

#include "platform/db/FieldType.h"

namespace platform {

struct ChangeMark
{
    QString name;              // of the mark table
    QString owner;             // the table whose rows are marked
    QString ownerKey;          // its key, which the table between names too
    QString link;              // the table between
    QString linkKey;           // its key, which the detail rows name
    QString detail;            // the rows whose change marks their owner
    QStringList writtenFields; // of the owner: a change of any of them takes the mark off

    // One column, the marked owner's key.
    TableDef table() const;
};

} // namespace platform
