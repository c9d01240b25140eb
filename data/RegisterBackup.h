#pragma once

// Copies of the register: the day's automatic copy, a copy where the user wants it, and the
// register put back from a copy. A register holds years of a firm's work in one file.

#include <QDate>
#include <QList>
#include <QString>

namespace platform {
class Database;
}

// The working folder's "backup" folder, where the automatic copies and the registers
// replaced by a restore are kept.
QString backupFolder(const QString &workDir);

// A name in `folder` that no file has yet for a copy named `stem`: "<stem>.sqlite", else
// "<stem>-2.sqlite", "<stem>-3.sqlite", …
QString freeCopyName(const QString &folder, const QString &stem);

// A copy of the register into `to`, taken while it may be in use, in one file written whole or
// not at all (platform::writeCopy). Throws platform::Error.
void backupRegister(platform::Database &db, const QString &to);

// Makes the day's copy "backup/smeta-YYYY-MM-DD.sqlite" of the working folder's register and
// removes the daily copies no longer kept (expiredDailyBackups). Returns the copy's path;
// empty when there is no register yet or today's copy exists. Throws platform::Error.
QString makeDailyBackup(const QString &workDir, const QDate &today);

// Of the days that have a daily copy, those whose copy goes: kept are the 14 newest copies
// and the newest copy of each of the 12 months up to today's.
QList<QDate> expiredDailyBackups(const QList<QDate> &days, const QDate &today);

// What a copy in the backup folder is, as the restore dialog tells them apart: "щоденна копія"
// (the day's automatic copy), "реєстр до відновлення" (a register a restore replaced), "копія,
// зроблена вручну" (any other register file).
QString backupKind(const QString &path);

// The register put back from a copy. The copy's rows are taken into a register made anew
// beside the register and checked there, so nothing of the register changes before replace(),
// and the chosen file is only read.
class RegisterRestore
{
public:
    // Throws platform::Error telling, in Ukrainian, why the file cannot be taken: missing,
    // empty, no database, the register itself, far larger than its data, with an unfinished
    // journal beside it, damaged, another program's, or made by a newer version.
    RegisterRestore(platform::Database &db, const QString &file);
    ~RegisterRestore();
    RegisterRestore(const RegisterRestore &) = delete;
    RegisterRestore &operator=(const RegisterRestore &) = delete;

    // Keeps the current register in the backup folder, closes it and puts the checked copy
    // in its place in one step; the data module's datasets must be closed first, and the
    // database opens again on its next use. Returns where the replaced register was kept.
    QString replace();

private:
    platform::Database &m_db;
    QString m_file;
    QString m_staged;
};
