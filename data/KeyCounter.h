#pragma once

// The highest program-assigned key each table has ever given out, kept in a table of its own
// beside the fourteen: a deleted newest row's key is then never handed to a new row, which
// would inherit whatever still points at the old one.

#include "platform/db/FieldType.h"

namespace platform {
class Connection;
}

platform::TableDef keyCounterTable();

// Upgrades a file that kept no counter: keys given out before count as high as the tables'
// present maxima.
void startKeyCounters(platform::Connection &c, const QList<platform::TableDef> &tables);

// 0 when the table has given out no key yet.
qint64 highestKeyGiven(platform::Connection &c, const QString &table);
// The key a new row of the table gets: past the largest key there and past every key the
// table has given out, so that a deleted newest row's key stays unused.
qint64 nextKey(platform::Connection &c, const platform::TableDef &table);
// Raises the table's highest key to `key` when it is higher.
void recordKeyGiven(platform::Connection &c, const QString &table, qint64 key);
