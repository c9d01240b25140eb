#include "platform/db/SqliteBackup.h"

#include "platform/Errors.h"
#include "platform/db/SqliteConnection.h"
#include "platform/system/FileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace platform {

namespace {

// Closes whatever was opened, also after a failure.
struct Handle
{
    sqlite3 *db = nullptr;
    ~Handle() { close(); }
    void close()
    {
        sqlite3_close(db);
        db = nullptr;
    }
};

QString nativePath(const QString &path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void failOn(const QString &path, int code, sqlite3 *db)
{
    QString meaning = sqliteFailureMeaning(code);
    // Without a handle to ask, only the general text for the code is left.
    if (meaning.isEmpty())
        meaning = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    throw DatabaseError(QStringLiteral("Файл «%1»: %2").arg(nativePath(path), meaning));
}

// Reads one page of the source, where a file that cannot be read shows.
int firstRead(sqlite3 *db) { return sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr); }

// Opens the source for reading. A register in WAL mode needs its -shm beside it, which SQLite
// cannot make in a folder protected from writing: there the file is read as one that nothing
// changes (immutable), as the program itself reads it, unless a log of changes lies beside it
// that such a read would pass over. Throws DatabaseError naming the source.
void openSource(const QString &from, Handle &source)
{
    int rc = sqlite3_open_v2(from.toUtf8().constData(), &source.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(source.db, 1);
        rc = firstRead(source.db);
    }
    if (rc == SQLITE_OK)
        return;
    const int failed = source.db ? sqlite3_extended_errcode(source.db) : rc;
    source.close();
    const QFileInfo file(from);
    // Only the folder's protection is passed over, and only when no log would be left unread.
    if (QFileInfo(file.absolutePath()).isWritable() || (failed & 0xff) != SQLITE_CANTOPEN
        || QFileInfo(from + QStringLiteral("-wal")).size() > 0)
        failOn(from, failed, nullptr);
    const QString uri =
        QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
    rc = sqlite3_open_v2(uri.toUtf8().constData(), &source.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(source.db, 1);
        rc = firstRead(source.db);
    }
    if (rc != SQLITE_OK)
        failOn(from, source.db ? sqlite3_extended_errcode(source.db) : rc, source.db);
}

// Copies the pages of `from` into the new file `part`, all in one step: the copy is then one
// moment of the register, not a mix. A writer holding the file gets a few seconds more before the
// copy gives up. Errors name `from` or `to`, the copy as the user knows it.
void copyPages(const QString &from, const QString &part, const QString &to)
{
    Handle source, target;
    openSource(from, source);
    sqlite3_busy_timeout(source.db, 5000);
    int rc =
        sqlite3_open_v2(part.toUtf8().constData(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        failOn(to, rc, target.db);
    sqlite3_extended_result_codes(target.db, 1);
    sqlite3_backup *backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!backup)
        failOn(to, sqlite3_extended_errcode(target.db), target.db);
    int tries = 0;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++tries < 100));
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // A file that is no database, or a damaged one, is the source; the rest is the copy's.
        const bool sourceFault = (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
        failOn(sourceFault ? from : to, rc, nullptr);
    }
}

// A copy is one file: in WAL mode, as the register is, whatever reads it would leave its -shm
// and -wal beside it.
void toRollbackJournal(const QString &part, const QString &to)
{
    Handle copy;
    int rc = sqlite3_open_v2(part.toUtf8().constData(), &copy.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(copy.db, 1);
        rc = sqlite3_exec(copy.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        failOn(to, copy.db ? sqlite3_extended_errcode(copy.db) : rc, nullptr);
}

} // namespace

void backupDatabase(const QString &from, const QString &to)
{
    if (!QFileInfo::exists(from))
        throw DatabaseError(QStringLiteral("Файлу «%1» немає").arg(nativePath(from)));
    writeCopy(to, [&](const QString &part) { copyPages(from, part, to); });
}

void writeCopy(const QString &to, const std::function<void(const QString &written)> &fill)
{
    const QString part = to + QStringLiteral(".part");
    removeDatabaseFile(part);
    try {
        fill(part);
        toRollbackJournal(part, to);
        moveIntoPlace(part, to);
    } catch (...) {
        removeDatabaseFile(part);
        throw;
    }
}

void moveIntoPlace(const QString &written, const QString &target)
{
    if (!syncFile(written))
        throw Error(QStringLiteral("Не вдалося записати на диск «%1»").arg(nativePath(written)));
    if (!replaceFile(written, target))
        throw Error(QStringLiteral("Не вдалося замінити «%1»").arg(nativePath(target)));
}

void removeDatabaseFile(const QString &path)
{
    // A journal left beside a name would be taken for the next file's of that name.
    for (const char *companion : {"-journal", "-wal", "-shm", ""})
        QFile::remove(path + QLatin1String(companion));
}

} // namespace platform
