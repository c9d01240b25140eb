#pragma once

// Moving a register between stores: a working folder's file onto the office's server, or the
// server's register back into a file, which also serves as its backup.

#include <QList>
#include <QString>

#include <functional>

struct TableRows
{
    QString table;
    qint64 from = 0; // rows read
    qint64 to = 0;   // rows in the copy afterwards
};

// Copies every table of the register at `from` into the register at `to` (a file path or a
// server location), which must hold no rows yet; its tables are created when missing. A file
// `from` is read as it lies and left so (openRegisterFile, which throws UnfitRegister). The copy
// is written in one transaction: it is all there, or nothing is. Keys stay as they were, and the
// store's own key counters continue where the source's stood. `progress` hears each table's name
// before it is copied. Throws platform::Error; returns the rows of every table, read and written.
QList<TableRows> copyRegister(const QString &from, const QString &to,
                              const std::function<void(const QString &)> &progress = {});
