#pragma once

// A Paradox table's header and its chain of data blocks, checked from the file's own bytes
// before pxlib sees them. pxlib trusts both: a field wider than its type overflows its buffers,
// a block that points back into the chain makes it walk for ever, and widths that do not add up
// to the record's size leave parts of a record unread.

#include <QString>

// Throws platform::Error naming the file («файл Cost.db пошкоджено: …») when the file is no
// Paradox table of data, is cut short, or its header or blocks contradict each other.
void checkParadoxFile(const QString &path);
