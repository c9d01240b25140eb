// Copies of the register: the daily copy and what it keeps, and restoring from a copy, which
// takes only a sound register of ours and otherwise changes nothing.

#include "data/RegisterBackup.h"
#include "platform/Errors.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/DataModuleFixture.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// A file that is missing or cannot be opened reads as an empty array, just as an empty file does,
// so the tests check with QFile::exists where absence itself matters.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE needs a void function; a failed open ends only this helper,
// and the caller runs on. The file closes on return, so its bytes can be read back at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each test starts from a register of two estimates, numbered 1 and 2. The counts expected below
// rest on that: 2 means untouched, 3 means replaced by the copy.
class RegisterBackup : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        sql(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number, Cust_Name) VALUES (1, '1', 'Коваль'), "
                           "(2, '2', 'Шевченко')"));
        // The rows went in by plain SQL, past the dataset, so it has to read them again.
        dm.TbCost.refresh();
    }

    // Counts in the database itself, so that a test can check it apart from what TbCost shows.
    int estimates() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(); }

    // A copy of the register with one more estimate, made elsewhere.
    QString otherRegister()
    {
        const QString path = other.filePath(QStringLiteral("copy.sqlite"));
        backupRegister(dm.database(), path);
        platform::SqliteConnection c(path);
        c.execute(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (3, '3')"));
        return path;
    }

    // The constructor examines the file and throws if it is refused; only replace() swaps the
    // register, and it runs while the datasets are closed.
    void restore(const QString &file)
    {
        RegisterRestore restore(dm.database(), file);
        dm.withDatasetsClosed([&] { restore.replace(); });
    }

    QTemporaryDir other;
};

} // namespace

TEST_F(RegisterBackup, RestoreReplacesTheRegisterAndKeepsThePreviousOne)
{
    const QString copy = otherRegister();
    // A query of a window's own, as the search keeps open, must not keep the old file open.
    platform::Query search(dm.database(), QStringLiteral("QbSelect"));
    search.setSql(QStringLiteral("Select * From Cost"));
    search.open();
    restore(copy);
    EXPECT_FALSE(search.isActive());
    EXPECT_EQ(dm.TbCost.recordCount(), 3);
    EXPECT_EQ(estimates(), 3);
    // The register as it was before the restore must be kept in the backup folder, still with its
    // two estimates.
    const QStringList kept = QDir(backupFolder(dir.path())).entryList({QStringLiteral("smeta-before-restore-*")});
    ASSERT_EQ(kept.size(), 1);
    platform::SqliteConnection previous(QDir(backupFolder(dir.path())).filePath(kept.first()));
    auto count = previous.prepare(QStringLiteral("SELECT COUNT(*) FROM Cost"));
    ASSERT_TRUE(count->next());
    EXPECT_EQ(count->value(0, platform::FieldType::Integer).toInt(), 2);
    EXPECT_FALSE(QFile::exists(dm.database().path() + QStringLiteral(".restore")));
}

// A copy is one file, as a user carries it: any SQLite reader, not only the program's, reads it
// without leaving files beside it, and restoring from it leaves its folder as it was but for the
// replaced register kept in the backup folder. Each is named for what it is.
TEST_F(RegisterBackup, ACopyIsOneFileAndRestoringLeavesItsFolderAsItWas)
{
    const QString daily = makeDailyBackup(dir.path(), QDate(2027, 1, 3));
    const QString byHand = other.filePath(QStringLiteral("smeta-2027-01-03_10-15.sqlite"));
    backupRegister(dm.database(), byHand);
    for (const QString &copy : {daily, byHand}) {
        const QDir folder = QFileInfo(copy).dir();
        const QStringList before = folder.entryList(QDir::Files);
        const QByteArray bytes = contentsOf(copy);
        sqlite3 *reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(copy.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(reader, "SELECT COUNT(*) FROM Cost", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(reader);
        EXPECT_EQ(folder.entryList(QDir::Files), before) << "read by another program: " << copy.toStdString();
        restore(copy);
        QStringList after = folder.entryList(QDir::Files);
        after.removeIf([](const QString &name) { return name.startsWith(QStringLiteral("smeta-before-restore-")); });
        EXPECT_EQ(after, before) << "restored: " << copy.toStdString();
        EXPECT_EQ(contentsOf(copy), bytes);
    }
    // The restore dialog tells them apart.
    const QStringList replaced = QDir(backupFolder(dir.path())).entryList({QStringLiteral("smeta-before-restore-*")});
    ASSERT_EQ(replaced.size(), 2);
    EXPECT_EQ(backupKind(daily), QStringLiteral("щоденна копія"));
    EXPECT_EQ(backupKind(byHand), QStringLiteral("копія, зроблена вручну"));
    EXPECT_EQ(backupKind(QDir(backupFolder(dir.path())).filePath(replaced.first())),
              QStringLiteral("реєстр до відновлення"));
}

// A copy made by the first version, before the key counters and the change history, is a
// register of ours all the same; it gets them as its upgrade would have made them.
TEST_F(RegisterBackup, ACopyFromBeforeTheHistoryIsRestoredAndGetsIt)
{
    const QString copy = otherRegister();
    {
        platform::SqliteConnection c(copy);
        for (const char *trigger : {"Cost_history_insert", "Cost_history_update", "Cost_history_delete"})
            c.execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(QLatin1String(trigger)));
        c.execute(QStringLiteral("DROP TABLE ChangeLog"));
        c.execute(QStringLiteral("DROP TABLE KeyCounter"));
        c.execute(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (7, 'Збірник')"));
        c.setSchemaVersion(1);
    }
    restore(copy);
    EXPECT_EQ(estimates(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Highest FROM KeyCounter WHERE TableName = 'Service'")).toInt(), 7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt(), 0);
    sql(QStringLiteral("UPDATE Cost SET Cust_Name = 'Бойко' WHERE ID_Cost = 3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Action\" FROM ChangeLog WHERE ID_Cost = 3")).toString(),
              QStringLiteral("changed"));
}

TEST_F(RegisterBackup, BadRestoreInputsAreRefusedWithNothingChanged)
{
    const QString good = otherRegister();
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
        const char *reason;
    };
    const Case cases[] = {
        {"text file", [](const QString &p) { writeFile(p, "Кошторис 1\nКошторис 2\n"); }, "це не база даних SQLite"},
        {"empty file", [](const QString &p) { writeFile(p, {}); }, "файл порожній"},
        {"another schema",
         [](const QString &p) { platform::SqliteConnection(p).execute(QStringLiteral("CREATE TABLE Notes (Text)")); },
         "це не реєстр Варнели"},
        {"newer schema",
         [&](const QString &p) {
             QFile::copy(good, p);
             platform::SqliteConnection(p).setSchemaVersion(99);
         },
         "новішою версією програми (версія схеми 99"},
        {"damaged file",
         [&](const QString &p) {
             QByteArray bytes = contentsOf(good);
             ASSERT_GT(bytes.size(), 6 * 4096);
             bytes.replace(2 * 4096, 3 * 4096, QByteArray(3 * 4096, '\x5a'));
             writeFile(p, bytes);
         },
         "пошкоджено"},
        // A log that deletes every estimate, lying beside a good copy: the file alone is not
        // what it holds, and the log is not the copy's to apply.
        {"stray log",
         [&](const QString &p) {
             const QString live = p + QStringLiteral(".live");
             ASSERT_TRUE(QFile::copy(good, live));
             platform::SqliteConnection c(live);
             c.execute(QStringLiteral("DELETE FROM Cost"));
             ASSERT_TRUE(QFile::copy(live, p));
             ASSERT_TRUE(QFile::copy(live + QStringLiteral("-wal"), p + QStringLiteral("-wal")));
         },
         "журнал «stray log-wal»"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = other.filePath(QString::fromLatin1(c.name));
        c.make(path);
        const QByteArray before = contentsOf(path);
        const QByteArray logBefore = contentsOf(path + QStringLiteral("-wal"));
        const QByteArray registerBefore = contentsOf(dm.database().path());
        try {
            RegisterRestore restore(dm.database(), path);
            ADD_FAILURE() << "taken";
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("Реєстр не змінено."))) << e.message().toStdString();
        }
        EXPECT_EQ(contentsOf(path), before);
        EXPECT_EQ(contentsOf(path + QStringLiteral("-wal")), logBefore);
        EXPECT_EQ(contentsOf(dm.database().path()), registerBefore);
        EXPECT_EQ(estimates(), 2);
        EXPECT_FALSE(QFile::exists(dm.database().path() + QStringLiteral(".restore")));
        EXPECT_FALSE(QDir(backupFolder(dir.path())).exists());
    }
}

// The register reached by another name is the register all the same.
TEST_F(RegisterBackup, ALinkToTheRegisterIsTheRegister)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "QFile::link makes a shortcut on Windows, not a link the file system follows";
#else
    const QString link = other.filePath(QStringLiteral("link.sqlite"));
    ASSERT_TRUE(QFile::link(dm.database().path(), link));
    const QByteArray registerBefore = contentsOf(dm.database().path());
    try {
        RegisterRestore restore(dm.database(), link);
        ADD_FAILURE() << "taken";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("це і є поточний реєстр"))) << e.message().toStdString();
    }
    EXPECT_EQ(contentsOf(dm.database().path()), registerBefore);
    EXPECT_FALSE(QFile::exists(dm.database().path() + QStringLiteral(".restore")));
#endif
}

// A copy made sparse to 4 GiB: told from its header and size alone, before a page is read or
// anything is written.
TEST_F(RegisterBackup, AFileFarLargerThanItsPagesIsRefusedBeforeItIsRead)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a file made longer on Windows is not sparse unless it is marked so";
#else
    const QString copy = otherRegister();
    const qint64 size = qint64(4) << 30;
    QFile file(copy);
    if (!file.resize(size))
        GTEST_SKIP() << "the file system cannot hold a 4 GiB file: " << file.errorString().toStdString();
    struct stat held
    {};
    if (::stat(QFile::encodeName(copy).constData(), &held) != 0 || qint64(held.st_blocks) * 512 >= size) {
        file.resize(0);
        GTEST_SKIP() << "the file system holds no sparse files";
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    const QByteArray registerBefore = contentsOf(dm.database().path());
    try {
        RegisterRestore restore(dm.database(), copy);
        ADD_FAILURE() << "taken";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("файл займає 4294967296 байт"))) << e.message().toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    EXPECT_EQ(contentsOf(dm.database().path()), registerBefore);
#endif
}

TEST_F(RegisterBackup, OneDailyCopyAndAReasonWhereItCannotBeWritten)
{
    const QDate today(2026, 12, 15);
    const QString copy = makeDailyBackup(dir.path(), today);
    EXPECT_EQ(copy, QDir(backupFolder(dir.path())).filePath(QStringLiteral("smeta-2026-12-15.sqlite")));
    {
        // Closed before the folder goes: Windows deletes no file that is open.
        platform::SqliteConnection read(copy);
        EXPECT_EQ(read.prepare(QStringLiteral("SELECT COUNT(*) FROM Cost"))->next(), true);
    }
    EXPECT_EQ(makeDailyBackup(dir.path(), today), QString());

    // Where the folder cannot be made (a file holds its name; a protected disk is alike, but
    // tests may run as root), the copy fails with the reason.
    QDir(backupFolder(dir.path())).removeRecursively();
    writeFile(backupFolder(dir.path()), "not a folder");
    try {
        makeDailyBackup(dir.path(), today.addDays(1));
        ADD_FAILURE() << "written";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(backupFolder(dir.path()))))
            << e.message().toStdString();
    }
}

TEST(DailyBackups, KeepTheLastFourteenAndOnePerMonthForAYear)
{
    const QDate today(2026, 12, 15);
    QList<QDate> days;
    for (QDate d(2025, 6, 1); d <= today; d = d.addDays(1))
        days << d;
    QList<QDate> kept;
    const QList<QDate> expired = expiredDailyBackups(days, today);
    for (const QDate &d : days) {
        // Keeps the ascending order of days, which the list comparison below depends on.
        if (!expired.contains(d))
            kept << d;
    }
    QList<QDate> expected;
    // The newest copy of each month stays, such as 30 November. The twelve months include the
    // current one, so 31 December 2025 expires.
    for (int month = 1; month <= 11; ++month)
        expected << QDate(2026, month, QDate(2026, month, 1).daysInMonth());
    // 2 to 15 December are the last fourteen copies, today's included.
    for (int day = 2; day <= 15; ++day)
        expected << QDate(2026, 12, day);
    EXPECT_EQ(kept, expected);
    // Copies made on a few days only: the newest fourteen stay, whatever their age.
    const QList<QDate> sparse = {QDate(2020, 1, 1), QDate(2021, 5, 5), QDate(2026, 12, 1)};
    // Fourteen counts copies, not days: with three in all, even the one from 2020 stays.
    EXPECT_TRUE(expiredDailyBackups(sparse, today).isEmpty());
}
