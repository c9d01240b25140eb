#pragma once

// Brings a firm's register over from the previous program: its fourteen Paradox tables, found in
// one folder by file name in any letter case, go into our register with every key as it stood.
// The whole import is one transaction: a failure, a cancel or a kill leaves the register as it
// was. Headless; the command line and the import window both call it.

#include "data/import/ImportReport.h"
#include "platform/Errors.h"

#include <chrono>
#include <functional>

namespace platform {
class Connection;
class Database;
} // namespace platform

struct ImportProgress
{
    int table = 0; // from 0, in the order of the import
    int tables = 0;
    QString name;          // our table
    QString fileName;      // the file being read
    qint64 done = 0;       // rows read so far
    qint64 total = 0;      // rows in the file
    bool finished = false; // the table is read through
};

struct ImportOptions
{
    // A register that holds data is replaced, after a copy of it is kept beside it; otherwise
    // the import refuses it.
    bool replace = false;
    // The working folder, where a register on a server is kept as a file before it is replaced.
    QString workDir;
    // The program that reads the tables, each in a process of its own (varnela-cli read-paradox);
    // the varnela-cli beside this program when empty.
    QString reader;
    // A table whose reading says nothing for this long is taken for damaged, and its reader is
    // stopped.
    std::chrono::milliseconds stallLimit = std::chrono::seconds(20);
    // Called as each table starts and ends, and every few thousand rows within it.
    std::function<void(const ImportProgress &)> progress;
    // Called every few hundredths of a second while a table's reader is quiet: a window answers
    // its events there.
    std::function<void()> waiting;
    // Asked after each of those; true stops the import, which then throws ImportCancelled.
    std::function<bool()> cancelled;
};

// The user stopped the import; the register is as it was.
class ImportCancelled : public platform::Error
{
public:
    ImportCancelled();
};

// A register that holds data refuses an import that does not replace it.
class RegisterNotEmpty : public platform::Error
{
public:
    RegisterNotEmpty();
};

// True when any of the fourteen tables has a row.
bool registerHoldsData(platform::Connection &connection);

// Throws platform::Error naming the file for a table that is no Paradox table, is cut short, lost
// its memo texts or crashes or stalls its reader, and naming the files looked for when the folder holds none of them;
// RegisterNotEmpty and ImportCancelled as above; errors of the store as they come.
ImportReport importPreviousData(platform::Database &target, const QString &folder, const ImportOptions &options);
