// Bad files and a bad disk under the data module: a database file that is no database or is
// damaged, a working folder protected from writing, a disk that fills up while posting. The
// user gets a clear Ukrainian message, reading goes on where it can, and nothing is
// half-written.

#include "data/Data4.h"
#include "data/RegisterBackup.h"
#include "platform/Errors.h"
#include "platform/db/SqliteBackup.h"
#include "platform/db/SqliteConnection.h"
#include "platform/system/Clock.h"
#include "platform/system/Locale.h"
#include "tests/support/CliRun.h"
#include "tests/support/HostPrograms.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/XlsxCells.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>

using namespace platform;

namespace {

// ---- A disk that fills up: the store's file layer, with a budget of bytes for growth ----

qint64 g_bytesLeft = -1; // -1: no limit
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_limited;

struct LimitedFile
{
    sqlite3_file base;
    sqlite3_io_methods methods;
    sqlite3_file *real;
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<LimitedFile *>(f)->real; }

int limitedWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset)
{
    sqlite3_file *r = real(f);
    sqlite3_int64 size = 0;
    if (g_bytesLeft >= 0 && r->pMethods->xFileSize(r, &size) == SQLITE_OK && offset + amount > size) {
        const qint64 growth = offset + amount - size;
        if (growth > g_bytesLeft)
            return SQLITE_FULL;
        g_bytesLeft -= growth;
    }
    return r->pMethods->xWrite(r, data, amount, offset);
}

int limitedOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *l = reinterpret_cast<LimitedFile *>(file);
    l->real = reinterpret_cast<sqlite3_file *>(l + 1);
    l->real->pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, l->real, flags, outFlags);
    if (!l->real->pMethods) {
        l->base.pMethods = nullptr;
        return rc;
    }
    const sqlite3_io_methods &m = *l->real->pMethods;
    l->methods = sqlite3_io_methods{};
    l->methods.iVersion = std::min(m.iVersion, 3);
    l->methods.xClose = [](sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); };
    l->methods.xRead = [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xRead(real(f), b, n, o);
    };
    l->methods.xWrite = limitedWrite;
    l->methods.xTruncate = [](sqlite3_file *f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
    l->methods.xSync = [](sqlite3_file *f, int fl) { return real(f)->pMethods->xSync(real(f), fl); };
    l->methods.xFileSize = [](sqlite3_file *f, sqlite3_int64 *s) { return real(f)->pMethods->xFileSize(real(f), s); };
    l->methods.xLock = [](sqlite3_file *f, int k) { return real(f)->pMethods->xLock(real(f), k); };
    l->methods.xUnlock = [](sqlite3_file *f, int k) { return real(f)->pMethods->xUnlock(real(f), k); };
    l->methods.xCheckReservedLock = [](sqlite3_file *f, int *o) {
        return real(f)->pMethods->xCheckReservedLock(real(f), o);
    };
    l->methods.xFileControl = [](sqlite3_file *f, int op, void *a) {
        return real(f)->pMethods->xFileControl(real(f), op, a);
    };
    l->methods.xSectorSize = [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); };
    l->methods.xDeviceCharacteristics = [](sqlite3_file *f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    if (m.iVersion >= 2) {
        l->methods.xShmMap = [](sqlite3_file *f, int p, int s, int e, void volatile **o) {
            return real(f)->pMethods->xShmMap(real(f), p, s, e, o);
        };
        l->methods.xShmLock = [](sqlite3_file *f, int o, int n, int fl) {
            return real(f)->pMethods->xShmLock(real(f), o, n, fl);
        };
        l->methods.xShmBarrier = [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); };
        l->methods.xShmUnmap = [](sqlite3_file *f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
    }
    if (m.iVersion >= 3) {
        l->methods.xFetch = [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) {
            return real(f)->pMethods->xFetch(real(f), o, n, p);
        };
        l->methods.xUnfetch = [](sqlite3_file *f, sqlite3_int64 o, void *p) {
            return real(f)->pMethods->xUnfetch(real(f), o, p);
        };
    }
    l->base.pMethods = &l->methods;
    return rc;
}

// Every connection of this test program goes through the limited file layer; with no budget
// set it only passes everything on.
const bool g_registered = [] {
    g_real = sqlite3_vfs_find(nullptr);
    g_limited = *g_real;
    g_limited.zName = "varnela-limited";
    g_limited.szOsFile = int(sizeof(LimitedFile)) + g_real->szOsFile;
    g_limited.xOpen = limitedOpen;
    return sqlite3_vfs_register(&g_limited, 1) == SQLITE_OK;
}();

// ---- Folders ----

class BadFiles : public ::testing::Test
{
protected:
    BadFiles()
    {
        platform::setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30)); });
        platform::setDecimalSeparator(QLatin1Char(','));
        platform::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    }
    ~BadFiles() override
    {
        g_bytesLeft = -1;
        platform::setClock({});
        if (!m_protected.isEmpty())
            QFile::setPermissions(m_protected, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString database(const QString &folder) const { return folder + QStringLiteral("/smeta.sqlite"); }

    // A working folder with `count` estimates, each with one section, closed as the program
    // closes it.
    void makeRegister(const QString &folder, int count)
    {
        TDM4 dm(folder);
        dm.openDatasets({});
        for (int i = 0; i < count; ++i) {
            dm.TbCost.append();
            dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Замовник %1").arg(i));
            dm.TbCost.post();
            dm.TbCostLnk.append();
            dm.TbCostLnk.post();
        }
    }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &path, const QByteArray &data, qint64 at = 0)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(at);
        f.write(data);
    }

    // A small file system of its own (tmpfs), when the test may mount one (as root).
    bool mountSmall(const QString &folder, const char *options) { return m_small.mount(folder, options); }
    // The folder cannot be written any more: remounted read-only when it is our own file
    // system (root writes everywhere else), or its permissions taken away.
    bool protect(const QString &folder)
    {
        if (geteuid() == 0)
            return m_small.folder() == folder && m_small.remountReadOnly();
        m_protected = folder;
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QFile::setPermissions(folder + QLatin1Char('/') + name, QFile::ReadOwner);
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }

    QTemporaryDir dir;
    SmallFileSystem m_small;
    QString m_protected;
};

std::string what(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DatabaseError &e) {
        std::printf("[ the user sees: %s ]\n", e.what()); // for docs/reliability.md
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST_F(BadFiles, AFileThatIsNoDatabaseIsToldAndLeftAsItWas)
{
    ASSERT_TRUE(g_registered);
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "Кошторис №1: це звичайний текст, а не база даних.\n";
    write(database(dir.path()), text);

    TDM4 dm(dir.path());
    const std::string message = what([&] { dm.openDatasets({}); });
    EXPECT_NE(message.find("не є базою даних Варнели"), std::string::npos) << message;
    EXPECT_NE(message.find("smeta.sqlite"), std::string::npos) << message;
    EXPECT_EQ(bytes(database(dir.path())), text);
    // A second try says the same and still writes nothing.
    EXPECT_EQ(what([&] { dm.openDatasets({}); }), message);
    EXPECT_EQ(bytes(database(dir.path())), text);
}

TEST_F(BadFiles, ADatabaseWithADamagedHeaderIsTold)
{
    makeRegister(dir.path(), 3);
    const QByteArray good = bytes(database(dir.path()));
    write(database(dir.path()), QByteArray(16, '\x5a'));
    const QByteArray damaged = bytes(database(dir.path()));
    TDM4 dm(dir.path());
    const std::string message = what([&] { dm.openDatasets({}); });
    EXPECT_NE(message.find("не є базою даних Варнели або пошкоджений"), std::string::npos) << message;
    EXPECT_EQ(bytes(database(dir.path())), damaged);
}

TEST_F(BadFiles, DamagedPagesAreToldWhenReadAndNothingCrashes)
{
    makeRegister(dir.path(), 300);
    const QByteArray good = bytes(database(dir.path()));
    ASSERT_GT(good.size(), 8 * 4096);
    // Every page after the catalogue overwritten with noise: the tables cannot be read.
    QByteArray noise(good.size() - 4096, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) >> 3);
    write(database(dir.path()), noise, 4096);
    const QByteArray damaged = bytes(database(dir.path()));

    TDM4 dm(dir.path());
    const std::string message = what([&] {
        dm.openDatasets({});
        for (dm.TbCost.first(); !dm.TbCost.eof(); dm.TbCost.next())
            dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).asString();
    });
    EXPECT_NE(message.find("пошкоджено"), std::string::npos) << message;
    EXPECT_EQ(bytes(database(dir.path())), damaged);
}

TEST_F(BadFiles, ATruncatedDatabaseIsTold)
{
    makeRegister(dir.path(), 300);
    QFile f(database(dir.path()));
    ASSERT_TRUE(f.resize(f.size() / 2));
    TDM4 dm(dir.path());
    const std::string message = what([&] {
        dm.openDatasets({});
        for (dm.TbCost.first(); !dm.TbCost.eof(); dm.TbCost.next())
            dm.TbCostLnk.recordCount();
        dm.database().connection().execute(QStringLiteral("SELECT COUNT(*) FROM CostLnk"));
    });
    EXPECT_NE(message.find("пошкоджено"), std::string::npos) << message;
}

TEST_F(BadFiles, AFolderProtectedFromWritingStillReads)
{
    if (geteuid() == 0 && !mountSmall(dir.path(), "size=8m"))
        GTEST_SKIP() << "cannot mount a file system of the test's own";
    makeRegister(dir.path(), 5);
    if (!protect(dir.path()))
        GTEST_SKIP() << "cannot protect the folder from writing";
    const QByteArray before = bytes(database(dir.path()));

    TDM4 dm(dir.path());
    dm.openDatasets({});
    EXPECT_EQ(dm.TbCost.recordCount(), 5);
    dm.TbCost.last();
    EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).asString(), QStringLiteral("Замовник 4"));
    EXPECT_EQ(dm.TbCostLnk.recordCount(), 1);

    // A new estimate cannot be written: the message says why, and what was typed is kept.
    dm.TbCost.append();
    dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Новий"));
    const std::string message = what([&] { dm.TbCost.post(); });
    EXPECT_NE(message.find("лише для читання"), std::string::npos) << message;
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Insert);
    EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).asString(), QStringLiteral("Новий"));
    dm.TbCost.cancel();
    // A delete fails whole, the flush of Save has nothing to do, and reading goes on.
    EXPECT_NE(what([&] { dm.TbCost.deleteRecord(); }).find("лише для читання"), std::string::npos);
    dm.TbCost.refresh();
    dm.TbCost.flush();
    EXPECT_EQ(dm.TbCost.recordCount(), 5);
    EXPECT_EQ(bytes(database(dir.path())), before);
}

TEST_F(BadFiles, AFolderThatCannotHoldANewDatabaseIsTold)
{
    if (geteuid() == 0 && !mountSmall(dir.path(), "size=1m"))
        GTEST_SKIP() << "cannot mount a file system of the test's own";
    if (!protect(dir.path()))
        GTEST_SKIP() << "cannot protect the folder from writing";
    TDM4 dm(dir.path());
    const std::string message = what([&] { dm.openDatasets({}); });
    EXPECT_NE(message.find("неможливо відкрити або створити"), std::string::npos) << message;
    EXPECT_FALSE(QFile::exists(database(dir.path())));
}

namespace {

// Posts estimates with a long note until the disk is full; the number that made it.
int postUntilFull(TDM4 &dm, std::string &message)
{
    const QString note(3000, QChar(0x0416));
    for (int posted = 0; posted < 100000; ++posted) {
        dm.TbCost.append();
        dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Замовник %1").arg(posted));
        dm.TbCost.fieldByName(QStringLiteral("Note")).setValue(note);
        try {
            dm.TbCost.post();
        } catch (const DatabaseError &e) {
            message = e.what();
            std::printf("[ the user sees: %s ]\n", e.what());
            return posted;
        }
    }
    return -1;
}

void expectWholeRows(const QString &path, int rows)
{
    SqliteConnection c(path);
    auto check = c.prepare(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check->next());
    EXPECT_EQ(check->value(0, FieldType::Text).toString(), QStringLiteral("ok"));
    auto count = c.prepare(QStringLiteral("SELECT COUNT(*), SUM(LENGTH(Note) = 3000) FROM Cost"));
    ASSERT_TRUE(count->next());
    EXPECT_EQ(count->value(0, FieldType::Integer).toInt(), rows);
    EXPECT_EQ(count->value(1, FieldType::Integer).toInt(), rows); // no note cut short
}

} // namespace

// The disk fills while posting (the store's file layer is given a budget of bytes): the post
// that does not fit fails whole with a message that says so, the typed row stays for another
// try, reading goes on, and once there is room again the same post goes through.
TEST_F(BadFiles, AFullDiskWhilePostingLosesNothing)
{
    makeRegister(dir.path(), 0);
    {
        TDM4 dm(dir.path());
        dm.openDatasets({});
        g_bytesLeft = 1024 * 1024;
        std::string message;
        const int posted = postUntilFull(dm, message);
        ASSERT_GT(posted, 5);
        EXPECT_NE(message.find("диск заповнено"), std::string::npos) << message;
        EXPECT_EQ(dm.TbCost.state(), Dataset::State::Insert);
        EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Note")).asString().size(), 3000);

        // Reading goes on while the disk is full.
        dm.QuerySQL.setSql(QStringLiteral("Select Count(*) From Cost"));
        dm.QuerySQL.open();
        EXPECT_EQ(dm.QuerySQL.field(0).asInteger(), posted);
        dm.QuerySQL.close();

        g_bytesLeft = -1; // room again
        dm.TbCost.post();
        EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);
        EXPECT_EQ(dm.TbCost.recordCount(), posted + 1);
        std::printf("[ disk full (injected) after %d posts ]\n", posted);
        expectWholeRows(database(dir.path()), posted + 1);
    }
}

// A restore that the disk cannot hold (a small file system of its own, filled by a ballast file
// to leave less room each round), cut short at every point in turn from building the new
// register to keeping the present one: the register stays as it was until the restore is done,
// and no part of a file is left beside it or in the backup folder.
TEST_F(BadFiles, ARestoreOntoAFullDiskLeavesNoPartFiles)
{
    QTemporaryDir other;
    makeRegister(other.path(), 40);
    const QString copy = database(other.path());
    if (!mountSmall(dir.path(), "size=2m"))
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    makeRegister(dir.path(), 3);
    const QString ballast = dir.filePath(QStringLiteral("ballast"));
    int failed = 0;
    bool restored = false;
    for (qint64 room = 0; !restored && room < 2 * 1024 * 1024; room += 16 * 1024) {
        SCOPED_TRACE(room);
        {
            QStorageInfo disk(dir.path());
            QFile fill(ballast);
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
            fill.write(QByteArray(std::max<qint64>(disk.bytesAvailable() - room, 0), 'x'));
        }
        try {
            TDM4 dm(dir.path());
            dm.openDatasets({});
            RegisterRestore restore(dm.database(), copy);
            dm.withDatasetsClosed([&] { restore.replace(); });
            restored = true;
        } catch (const Error &) {
            ++failed;
        }
        ASSERT_TRUE(QFile::remove(ballast));
        QStringList left;
        for (const QString &folder : {dir.path(), dir.filePath(QStringLiteral("backup"))}) {
            for (const QString &name : QDir(folder).entryList(QDir::Files)) {
                if (!name.startsWith(QLatin1String("smeta.sqlite")) && !name.startsWith(QLatin1String("smeta-before")))
                    left << name;
                else if (name.contains(QLatin1String(".part")) || name.contains(QLatin1String(".restore")))
                    left << name;
            }
        }
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
        SqliteConnection c(database(dir.path()));
        auto count = c.prepare(QStringLiteral("SELECT COUNT(*) FROM Cost"));
        ASSERT_TRUE(count->next());
        EXPECT_EQ(count->value(0, FieldType::Integer).toInt(), restored ? 40 : 3);
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(restored);
    std::printf("[ %d restores cut short by a full disk before one went through ]\n", failed);
}

// The same on a real small file system (tmpfs of 1 MiB), with a ballast file that is removed
// to make room; skipped where the test may not mount one.
TEST_F(BadFiles, AFullFileSystemWhilePostingLosesNothing)
{
    if (!mountSmall(dir.path(), "size=1m"))
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    {
        QFile ballast(dir.filePath(QStringLiteral("ballast")));
        ASSERT_TRUE(ballast.open(QIODevice::WriteOnly));
        ballast.write(QByteArray(256 * 1024, 'x'));
    }
    TDM4 dm(dir.path());
    dm.openDatasets({});
    std::string message;
    const int posted = postUntilFull(dm, message);
    ASSERT_GT(posted, 5);
    EXPECT_NE(message.find("диск заповнено"), std::string::npos) << message;
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Insert);

    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("ballast"))));
    dm.TbCost.post();
    EXPECT_EQ(dm.TbCost.recordCount(), posted + 1);
    std::printf("[ file system full after %d posts ]\n", posted);
    expectWholeRows(database(dir.path()), posted + 1);
}

// varnela-cli in a folder protected from writing: it reads every table as usual, and a
// command that writes says why it cannot, in Ukrainian, and changes nothing.
TEST_F(BadFiles, TheCliReadsAProtectedFolderAndSaysWhyItCannotWrite)
{
    if (geteuid() == 0 && !mountSmall(dir.path(), "size=16m"))
        GTEST_SKIP() << "cannot mount a file system of the test's own";
    const CliRun demo = cli(dir.path(), {QStringLiteral("demo")});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    if (!protect(dir.path()))
        GTEST_SKIP() << "cannot protect the folder from writing";
    const QByteArray before = bytes(database(dir.path()));

    const CliRun check = cli(dir.path(), {QStringLiteral("check")});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("\nCost: 3\n"))) << check.out.toStdString();
    const CliRun calc = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--all")});
    EXPECT_EQ(calc.code, 1);
    EXPECT_TRUE(calc.err.contains(QStringLiteral("база даних відкрита лише для читання"))) << calc.err.toStdString();
    std::printf("[ the user sees: %s ]\n", qPrintable(calc.err.trimmed()));
    EXPECT_EQ(bytes(database(dir.path())), before);
}

namespace {

// Fills the file system under `folder` with a ballast file until not a byte more fits.
void fill(const QString &folder)
{
    QFile ballast(folder + QStringLiteral("/ballast"));
    ASSERT_TRUE(ballast.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (ballast.write(block) == block.size()) {
    }
    while (ballast.write("x", 1) == 1) {
    }
}

} // namespace

// A PDF or a spreadsheet printed onto a full disk: the print fails with the reason and leaves
// no file behind, neither the one asked for nor a part of it. With room again, the same print
// writes files that real readers open.
TEST_F(BadFiles, APrintOntoAFullDiskSaysWhyAndLeavesNoFile)
{
    SKIP_WITHOUT_HOST_PROGRAM("pdftotext", "-v");
    SKIP_WITHOUT_HOST_PROGRAM("/usr/bin/python3", "--version");
    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    if (!mountSmall(folder, "size=256k"))
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const CliRun demo = cli(dir.path(), {QStringLiteral("demo")});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    fill(folder);
    const QString pdf = folder + QStringLiteral("/e.pdf"), xlsx = folder + QStringLiteral("/e.xlsx");
    for (const auto &[option, path] :
         {std::pair{QStringLiteral("--pdf"), pdf}, std::pair{QStringLiteral("--xlsx"), xlsx}}) {
        const CliRun print =
            cli(dir.path(),
                {QStringLiteral("print"), QStringLiteral("--estimate"), QStringLiteral("1/2026"), option, path});
        EXPECT_NE(print.code, 0) << print.out.toStdString();
        EXPECT_TRUE(print.err.contains(QStringLiteral("не записано: на диску немає місця"))) << print.err.toStdString();
        EXPECT_FALSE(print.out.contains(QStringLiteral("pages"))) << print.out.toStdString();
        std::printf("[ the user sees: %s ]\n", qPrintable(print.err.trimmed().section(QLatin1Char('\n'), -1)));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ballast")});
    }

    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/ballast")));
    const CliRun print = cli(dir.path(),
                             {QStringLiteral("print"), QStringLiteral("--estimate"), QStringLiteral("1/2026"),
                              QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx});
    ASSERT_EQ(print.code, 0) << print.err.toStdString();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(reader.readAllStandardOutput()).contains(QStringLiteral("КОШТОРИС № 1/2026")));
    const XlsxFile sheet = readXlsx(xlsx);
    EXPECT_TRUE(std::any_of(sheet.cells.begin(), sheet.cells.end(), [](const XlsxCell &c) {
        return c.value == QStringLiteral("КОШТОРИС № 1/2026");
    })) << sheet.dump().toStdString();
}

// The register file deleted, renamed away or replaced by another while the data module has it
// open: the next post is refused with a message that says so, and so is every one after it;
// nothing reaches the other file and a deleted one does not come back.
TEST_F(BadFiles, ARegisterDeletedOrReplacedUnderTheProgramTakesNoMoreWrites)
{
    const auto gone = [](const QString &file) { ASSERT_TRUE(QFile::remove(file)); };
    const auto renamed = [](const QString &file) { ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".old"))); };
    const auto replaced = [](const QString &file) {
        ASSERT_TRUE(QFile::copy(file, file + QStringLiteral(".new")));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::rename(file + QStringLiteral(".new"), file));
    };
    const std::pair<const char *, std::function<void(const QString &)>> cases[] = {
        {"deleted", gone}, {"renamed away", renamed}, {"replaced", replaced}};
    for (const auto &[name, change] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        makeRegister(folder.path(), 2);
        const QString file = database(folder.path());
        TDM4 dm(folder.path());
        dm.openDatasets({});
        change(file);
        const QByteArray after = bytes(file);
        for (int attempt = 0; attempt < 2; ++attempt) {
            dm.TbCost.append();
            dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Після"));
            const std::string message = what([&] { dm.TbCost.post(); });
            EXPECT_NE(message.find("видалено або замінено, поки програма працювала"), std::string::npos) << message;
            EXPECT_EQ(dm.TbCost.state(), Dataset::State::Insert);
            dm.TbCost.cancel();
        }
        // A statement of its own, outside any step, is stopped at its commit.
        const std::string message =
            what([&] { dm.database().connection().execute(QStringLiteral("UPDATE Cost SET Cust_Name = 'Після'")); });
        EXPECT_NE(message.find("видалено або замінено, поки програма працювала"), std::string::npos) << message;
        dm.database().close();
        EXPECT_EQ(bytes(file), after); // a deleted file stays deleted
        for (const QString &left : {file, file + QStringLiteral(".old")}) {
            if (!QFile::exists(left))
                continue;
            SqliteConnection c(left);
            auto count = c.prepare(QStringLiteral("SELECT COUNT(*) FROM Cost WHERE Cust_Name = 'Після'"));
            ASSERT_TRUE(count->next());
            EXPECT_EQ(count->value(0, FieldType::Integer).toInt(), 0);
        }
    }
}

// A copy of a register whose working folder is protected from writing, into a folder that may
// be written: the register reads, so it copies, whole and as it was.
TEST_F(BadFiles, ARegisterInAProtectedFolderStillCopies)
{
    if (geteuid() == 0 && !mountSmall(dir.path(), "size=8m"))
        GTEST_SKIP() << "cannot mount a file system of the test's own";
    makeRegister(dir.path(), 5);
    if (!protect(dir.path()))
        GTEST_SKIP() << "cannot protect the folder from writing";
    QTemporaryDir target;
    const QString copy = target.filePath(QStringLiteral("copy.sqlite"));
    TDM4 dm(dir.path());
    dm.openDatasets({});
    EXPECT_EQ(what([&] { backupRegister(dm.database(), copy); }), "(no error)");
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("copy.sqlite")});
    SqliteConnection c(copy);
    auto count = c.prepare(QStringLiteral("SELECT COUNT(*) FROM Cost"));
    ASSERT_TRUE(count->next());
    EXPECT_EQ(count->value(0, FieldType::Integer).toInt(), 5);
}

// The same with a log of changes that never reached the register file (left by a run that
// ended without closing it): the copy holds those changes, or the message names the log.
// It never holds the register without them.
TEST_F(BadFiles, ARegisterInAProtectedFolderIsNotCopiedWithoutItsLog)
{
    if (geteuid() == 0 && !mountSmall(dir.path(), "size=8m"))
        GTEST_SKIP() << "cannot mount a file system of the test's own";
    makeRegister(dir.path(), 5);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(database(dir.path()).toUtf8().constData(), &db), SQLITE_OK);
        int off = 0;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
        EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE FromTheLog (x); INSERT INTO FromTheLog VALUES (1)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_GT(QFileInfo(database(dir.path()) + QStringLiteral("-wal")).size(), 0);
    if (!protect(dir.path()))
        GTEST_SKIP() << "cannot protect the folder from writing";
    QTemporaryDir target;
    const QString copy = target.filePath(QStringLiteral("copy.sqlite"));
    const std::string message = what([&] { backupDatabase(database(dir.path()), copy); });
    if (message == "(no error)") {
        SqliteConnection c(copy);
        auto count = c.prepare(QStringLiteral("SELECT COUNT(*) FROM FromTheLog"));
        ASSERT_TRUE(count->next());
        EXPECT_EQ(count->value(0, FieldType::Integer).toInt(), 1);
    } else {
        EXPECT_NE(message.find("smeta.sqlite-wal"), std::string::npos) << message;
        EXPECT_FALSE(QFile::exists(copy));
    }
}
