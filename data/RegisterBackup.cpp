/*
 * Copies the register into the backup folder, thins out old daily copies and puts a register back
 * from a chosen file. makeDailyBackup works on the file in the working folder and prunes by the
 * dates in the copies' names, so those names are the only record of age. A restore has two stages:
 * constructing RegisterRestore builds and checks a staged file beside the register, and replace()
 * saves the current register, closes the database and moves the staged file into its place. Until
 * that move, a failure leaves the register as it was.
 */
#include "data/RegisterBackup.h"

#include "data/RegisterFile.h"
#include "data/RegisterMigration.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteBackup.h"
#include "platform/db/SqliteConnection.h"
#include "platform/system/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kDailyKept = 14;
constexpr int kMonthsKept = 12;

const char kDailyName[] = "smeta-%1.sqlite";
const char kBeforeRestore[] = "smeta-before-restore-";
// Has to match the names built from kDailyName, since pruning finds its files through it. The
// anchors keep out names with a suffix, such as the "-2" that freeCopyName adds.
const QRegularExpression kDailyPattern(QStringLiteral("^smeta-(\\d{4}-\\d{2}-\\d{2})\\.sqlite$"));

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QString refused(const QString &file, const QString &reason)
{
    return QStringLiteral("Файл «%1» не можна відновити: %2. Реєстр не змінено.").arg(native(file), reason);
}

// Why the copy built beside the register is no sound file; empty when it is one.
QString reasonAgainst(const QString &staged)
{
    platform::SqliteConnection c(staged);
    // A sound file answers with the single row "ok". No row at all leaves the text empty, which
    // counts as a failure too.
    auto check = c.prepare(QStringLiteral("PRAGMA integrity_check"));
    const QString integrity = check->next() ? check->value(0, platform::FieldType::Text).toString() : QString();
    return integrity == QLatin1String("ok") ? QString()
                                            : QStringLiteral("його копію не вдалося записати (%1)").arg(integrity);
}

// The file's own path, links followed; the path as given when there is no such file.
QString resolved(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

QString madeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw platform::Error(QStringLiteral("Не вдалося створити теку «%1»").arg(native(folder)));
    return folder;
}

} // namespace

QString backupFolder(const QString &workDir) { return QDir(workDir).filePath(QStringLiteral("backup")); }

QString freeCopyName(const QString &folder, const QString &stem)
{
    // The name is only looked up, not reserved, so it stays free only until some file is created
    // under it.
    QString path = QDir(folder).filePath(stem + QStringLiteral(".sqlite"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2.sqlite").arg(stem).arg(n));
    return path;
}

void backupRegister(platform::Database &db, const QString &to)
{
    if (!db.isServer()) {
        platform::backupDatabase(db.path(), to);
        return;
    }
    // The server's register is copied row by row into a new file of its own.
    platform::writeCopy(to, [&](const QString &written) { copyRegister(db.path(), written); });
}

QString backupKind(const QString &path)
{
    // Judged by the file name alone, without opening the file: a renamed daily copy counts as made
    // by hand.
    const QString name = QFileInfo(path).fileName();
    if (kDailyPattern.match(name).hasMatch())
        return QStringLiteral("щоденна копія");
    if (name.startsWith(QLatin1String(kBeforeRestore)))
        return QStringLiteral("реєстр до відновлення");
    return QStringLiteral("копія, зроблена вручну");
}

QList<QDate> expiredDailyBackups(const QList<QDate> &days, const QDate &today)
{
    QList<QDate> newestFirst = days;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    // The current month is one of the twelve: for a day in March this goes back 11 months, to the
    // first of April of the year before.
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(1 - kMonthsKept);
    QList<QDate> expired;
    QDate previous;
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        const QDate day = newestFirst[i];
        // In newest-first order, the first day met of each month is that month's newest. The
        // previous day has to be updated before the loop can skip on, or the comparison would use
        // a stale month.
        const bool newestOfMonth = i == 0 || previous.year() != day.year() || previous.month() != day.month();
        previous = day;
        // The first limit counts copies, not calendar days, so gaps between copies stretch it
        // further back. With daily copies up to 20 March, those of 20 to 7 March stay by count, 6
        // to 1 March go, and the last one of February stays as its month's newest.
        if (i < kDailyKept || (newestOfMonth && day >= firstMonth))
            continue;
        expired << day;
    }
    return expired;
}

QString makeDailyBackup(const QString &workDir, const QDate &today)
{
    const QString registerFile = registerFileIn(workDir);
    if (!QFileInfo::exists(registerFile))
        return {};
    const QString folder = madeFolder(backupFolder(workDir));
    const QString copy = QDir(folder).filePath(QString::fromLatin1(kDailyName).arg(today.toString(Qt::ISODate)));
    // Leaving here also skips the pruning, which therefore runs only when a new daily copy has
    // been made.
    if (QFileInfo::exists(copy))
        return {};
    // Copying comes before pruning: if it throws, no older copy has been removed.
    platform::backupDatabase(registerFile, copy);
    QList<QDate> days;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = kDailyPattern.match(name);
        // The pattern checks digits only, so a month of 99 passes it; the validity test drops such
        // a name, and its file is left alone.
        const QDate day = m.hasMatch() ? QDate::fromString(m.captured(1), Qt::ISODate) : QDate();
        if (day.isValid())
            days << day;
    }
    for (const QDate &day : expiredDailyBackups(days, today))
        QFile::remove(QDir(folder).filePath(QString::fromLatin1(kDailyName).arg(day.toString(Qt::ISODate))));
    return copy;
}

RegisterRestore::RegisterRestore(platform::Database &db, const QString &file)
    : m_db(db)
    , m_file(file)
    , m_staged(db.path() + QStringLiteral(".restore"))
{
    // Every user works on the server's register: it is put back there by its keeper, not by one
    // user's program (see docs/office.md).
    if (db.isServer())
        throw platform::Error(QStringLiteral("Реєстр зберігається на сервері бази даних; його відновлює "
                                             "адміністратор сервера (pg_restore або varnela-cli migrate)."));
    if (resolved(file) == resolved(db.path()))
        throw platform::Error(refused(file, QStringLiteral("це і є поточний реєстр")));
    // The rows alone go into a register made anew by this program: whatever else the file
    // holds (triggers, views, indexes, its columns' types) never reaches the register.
    platform::removeDatabaseFile(m_staged);
    QString reason;
    try {
        copyRegister(file, m_staged);
        reason = reasonAgainst(m_staged);
    } catch (const UnfitRegister &e) {
        // Caught ahead of its base class to get the bare reason; its message is a full sentence
        // that would not fit inside the text refused() builds.
        reason = e.reason();
    } catch (const platform::Error &e) {
        reason = QStringLiteral("його дані не вдалося перенести в новий реєстр (%1)").arg(e.message());
    }
    if (!reason.isEmpty()) {
        // A constructor that throws gets no destructor call, so the staged file has to be removed
        // here.
        platform::removeDatabaseFile(m_staged);
        throw platform::Error(refused(file, reason));
    }
}

RegisterRestore::~RegisterRestore()
{
    // An empty path means replace() has moved the file into place. Otherwise the restore was given
    // up or failed, and the staged copy goes.
    if (!m_staged.isEmpty())
        platform::removeDatabaseFile(m_staged);
}

QString RegisterRestore::replace()
{
    // Hyphens stand between the time parts because Windows allows no colon in a file name.
    const QString stamp = platform::now().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString kept = freeCopyName(madeFolder(backupFolder(QFileInfo(m_db.path()).absolutePath())),
                                      QLatin1String(kBeforeRestore) + stamp);
    // Done while the database is still open, and before anything is replaced; if this copy fails,
    // the restore stops with the register untouched.
    if (QFileInfo::exists(m_db.path()))
        backupRegister(m_db, kept);
    m_db.close();
    // A log left beside the register would be read into the copy that takes its place.
    const QFileInfo log(m_db.path() + QStringLiteral("-wal"));
    // SQLite normally removes this log when the last connection closes, so content left here
    // points to another connection or an interrupted writer. An empty log holds no changes and is
    // let pass. After this throw the database stays closed and the copy just kept remains in the
    // backup folder.
    if (log.exists() && log.size() > 0)
        throw platform::Error(QStringLiteral("Реєстр ще використовується, тож його не замінено; "
                                             "закрийте інші програми, що його читають, і повторіть"));
    platform::moveIntoPlace(m_staged, m_db.path());
    // Cleared only after the move has succeeded, so that a failed move still leaves the destructor
    // a file to remove. It also makes the object good for one replacement only.
    m_staged.clear();
    // Empty when there was no register file to keep.
    return QFileInfo::exists(kept) ? kept : QString();
}
