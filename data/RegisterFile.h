#pragma once

// The register as a file: the name it has in a working folder, and a register file that is only
// read: a copy to restore, or a register moved to another store. The file alone is read, nothing
// of it or beside it changes, and it is taken only when it is a sound register of ours.

#include "platform/Errors.h"

#include <memory>

namespace platform {
class Connection;
}

// The working folder's register file, "smeta.sqlite": the one place that knows its name.
QString registerFileIn(const QString &workDir);

// Why a file is not taken: the message names the file, reason() says why in a few words.
class UnfitRegister : public platform::Error
{
public:
    UnfitRegister(const QString &file, const QString &reason);
    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

// The file opened for reading once it is found to be an SQLite file no larger than its pages
// need, with no unfinished journal beside it, sound, of a schema version this program knows,
// and holding the program's tables (tables, not views, each with its key) with their fields.
// Only the tables an upgrade makes (key counters, history) may be missing. Throws UnfitRegister.
std::unique_ptr<platform::Connection> openRegisterFile(const QString &file);
