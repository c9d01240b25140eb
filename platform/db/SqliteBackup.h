#pragma once

// Copies of a database file taken with the store's own online backup, so that a copy is a
// sound file even while the program writes, and written so that a stop at any moment
// leaves either the old file or the whole new one.

#include <QString>

#include <functional>

namespace platform {

// Copies the database `from` into `to` page by page while others may read and write it.
// The copy is written beside `to` first, synced and then renamed over it: a copy that
// failed or stopped halfway leaves nothing in its place. Throws DatabaseError telling, in
// Ukrainian, what was wrong with either file.
void backupDatabase(const QString &from, const QString &to);

// The one way a copy is written: `fill` writes the copy into the file it is given, beside `to`
// and holding nothing yet. The copy is then put in the rollback journal's mode, so that it is one
// file whatever reads it, synced and renamed over `to`: a copy that failed or stopped halfway
// leaves nothing in its place. Throws what `fill` throws, or DatabaseError.
void writeCopy(const QString &to, const std::function<void(const QString &written)> &fill);

// Puts the finished file `written` in the place of `target` in one step, after it is on
// the disk, and syncs the folder so the new name survives a power loss. Throws Error.
void moveIntoPlace(const QString &written, const QString &target);

// Removes a database file with the journal, log and index files the store keeps beside it.
void removeDatabaseFile(const QString &path);

} // namespace platform
