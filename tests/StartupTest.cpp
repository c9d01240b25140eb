/*
 * Runs the start-up steps in real temporary folders and compares what they leave behind: the lines
 * of smeta.log, the dialogs shown, and the dated copy of the register with a log of its own. The
 * log tests change the process's current directory first, then activate TAbout, whose checks write
 * the environment block. On success the data module continues the same log through two callbacks,
 * one that writes a line and one that closes the file. Helpers that touch no files are checked
 * from tables of input and expected text.
 */
#include "app/FAbout.h"
#include "app/StartupBackup.h"
#include "app/StartupChecks.h"
#include "data/Data4.h"
#include "platform/system/Clock.h"
#include "platform/system/Cp1251.h"
#include "platform/system/Locale.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Runs the start-up in a folder as the program entry does, and gives back the log's lines.
class Startup : public ::testing::Test
{
protected:
    // The current directory belongs to the whole process, so without this the next test would
    // start in a temporary folder that the finished one has left.
    ~Startup() override { QDir::setCurrent(m_previous); }

    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty piece after the last line end; that piece
    // is dropped, while blank lines inside the log stay and count. EXPECT is used because ASSERT
    // can't stand in a function that returns a value.
    QStringList logLines(const QString &folder)
    {
        QFile log(folder + QStringLiteral("/smeta.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = platform::fromCp1251(log.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    QString m_previous = QDir::currentPath();
    ScriptedDialogs dialogs;
};

} // namespace

TEST(StartupChecks, PathLengthAndCharacters)
{
    // The limit is inclusive: 100 characters are accepted and 101 are not.
    EXPECT_FALSE(startup::pathTooLong(QString(100, QLatin1Char('a'))));
    EXPECT_TRUE(startup::pathTooLong(QString(101, QLatin1Char('a'))));
    struct Case
    {
        const char *path;
        bool forbidden;
    };
    // Ґ passes, but І, Ї and Є in either case and the apostrophe are refused; plain Cyrillic such
    // as Коростень is allowed.
    const Case cases[] = {
        {"/home/user/kosh", false}, {"/home/ґрунт", false}, {"/home/Їжак", true},    {"/home/їжак", true},
        {"/home/Ірпінь", true},     {"/home/Єва", true},    {"/home/o'brien", true}, {"/home/Коростень", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startup::pathHasForbiddenCharacters(QString::fromUtf8(c.path)), c.forbidden) << c.path;
    EXPECT_EQ(startup::screenLine(QSize(1024, 768)), QStringLiteral("Экран 1024х768"));
    // At midnight the line is no longer than the date alone, so no time is written after it.
    EXPECT_EQ(startup::dateTimeLine(QDateTime(QDate(2026, 12, 15), QTime(0, 0))).size(),
              platform::formatShortDate(QDate(2026, 12, 15)).size());
}

// The system line by the family the system reports: the service pack is tested trimmed and
// written as it is, a 9x build keeps its low 16 bits, and a system of no family gets no build.
TEST(StartupChecks, TheSystemLineByFamily)
{
    using Family = platform::SystemVersion::Family;
    struct Case
    {
        platform::SystemVersion version;
        const char *line;
    };
    // The low half of 0x040A08AE is 0x08AE, which is 2222. The two spaces before "Service Pack 3"
    // are the separator's one and the text's own, while a text of blanks adds no colon at all.
    const Case cases[] = {
        {{Family::WindowsNT, {}, 5, 1, 2600, {}}, "Windows NT 5.1 (Build 2600)"},
        {{Family::WindowsNT, {}, 5, 1, 2600, QStringLiteral("   ")}, "Windows NT 5.1 (Build 2600)"},
        {{Family::WindowsNT, {}, 5, 1, 2600, QStringLiteral(" Service Pack 3")},
         "Windows NT 5.1 (Build 2600:  Service Pack 3)"},
        {{Family::WindowsNT, {}, 10, 0, 22631, {}}, "Windows NT 10.0 (Build 22631)"},
        {{Family::Windows9x, {}, 4, 10, 0x040A08AE, QStringLiteral("A")}, "Windows 95 4.10 (Build 2222: A)"},
        {{Family::Other, QStringLiteral("Windows"), 6, 2, 9200, {}}, "Windows 6.2"},
        {{Family::Other, QStringLiteral("Linux"), 6, 1, 0, {}}, "Linux 6.1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startup::operatingSystemLine(c.version), QString::fromUtf8(c.line));
}

TEST_F(Startup, AGoodStartAppendsItsBlockOfTwentySixLines)
{
    QTemporaryDir dir;
    QFile old(dir.filePath(QStringLiteral("smeta.log")));
    // A log from an earlier run is put in place first, to show that the start appends to it
    // instead of overwriting it.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier\r\n");
    old.close();
    QDir::setCurrent(dir.path());

    TAbout about;
    about.FormActivate();
    about.FormActivate(); // a later activation does nothing
    ASSERT_FALSE(about.StartFailed);
    TDM4 dm(about.WorkDir);
    // The module gets the window's log as callbacks, so nothing here closes the log by hand before
    // it is read.
    dm.DataModuleCreate([&](const QString &line) { about.WriteLog(line); }, [&] { about.CloseLog(); });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();

    const QStringList lines = logLines(dir.path());
    // The 26 lines of the block follow the one already there. This is an ASSERT because the checks
    // below index up to 26.
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0], QStringLiteral("earlier"));
    EXPECT_EQ(lines[1], QStringLiteral("!Варнела 1.0.1.0"));
    EXPECT_EQ(lines[3], startup::operatingSystemLine(platform::systemVersion()));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Экран ")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Компьютер ")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("BDE 3")));
    EXPECT_EQ(lines[7], QStringLiteral("Путь ") + QDir::toNativeSeparators(QDir::currentPath()));
    EXPECT_EQ(lines[8], QStringLiteral(" "));
    EXPECT_EQ(lines[9], QStringLiteral("Открытие баз данных:"));
    // The names from index 10 to 23 make 14 lines, of which the first and the last are compared.
    EXPECT_EQ(lines[10], QStringLiteral("Service"));
    EXPECT_EQ(lines[23], QStringLiteral("CostValue"));
    EXPECT_EQ(lines[24], QStringLiteral("Запуск программы успешно выполнен"));
    EXPECT_EQ(lines[25], QString());
    EXPECT_EQ(lines[26], QStringLiteral(" "));
}

TEST_F(Startup, AFolderThatFailsTwoChecksWarnsTwiceAndStops)
{
    QTemporaryDir base;
    const QString name = QStringLiteral("Їжак");
    // Pads the name so the path is one character over the limit. With a base of 20 characters, 101
    // - 20 - 1 - 4 gives 76 letters, and 20 + 1 + 4 + 76 is 101 again. A base longer than 96
    // leaves no room, which the next check reports.
    const QString folder =
        base.path() + QLatin1Char('/') + name + QString(101 - base.path().size() - 1 - name.size(), QLatin1Char('x'));
    ASSERT_EQ(folder.size(), 101);
    ASSERT_TRUE(QDir().mkpath(folder));
    QDir::setCurrent(folder);

    TAbout about;
    about.FormActivate();
    EXPECT_TRUE(about.StartFailed);
    // The second check runs although the first has failed, so the user learns of both faults in
    // one start, length first.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("warning: Увага, довжина шляху до робочої папки")));
    EXPECT_TRUE(dialogs.messages[1].startsWith(
        QStringLiteral("warning: Увага, найменування папки(ів) має недопустимі символі")));
    // After a failed start no data module is created to close the log, so the test does it before
    // reading.
    about.CloseLog();
    EXPECT_EQ(logLines(folder).size(), 9); // the environment block and the closing blank
}

// The day's copy tells what came of it in backup/backup.log, in UTF-8: the copy's file, or why
// there is none, which is also the status bar's warning; a second start that day copies nothing.
TEST(StartupBackup, TheCopysLogTellsItsFileOrWhyNot)
{
    // Runs even when an ASSERT leaves the test early, so later tests don't inherit the fixed date.
    const auto systemClock = qScopeGuard([] { platform::setClock({}); });
    platform::setClock([] { return QDateTime(QDate(2027, 1, 3), QTime(9, 5, 7)); });
    QTemporaryDir dir;
    const QDir backup(dir.filePath(QStringLiteral("backup")));
    // A missing log reads as empty text. Text mode turns CRLF into LF, so the comparisons hold on
    // every platform.
    const auto backupLog = [&] {
        QFile f(backup.filePath(QStringLiteral("backup.log")));
        return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
    };
    {
        // Creates the register's file in the folder; the block ends the module before the copy is
        // made.
        TDM4 dm(dir.path());
        dm.DataModuleCreate([](const QString &) {}, [] {});
    }
    EXPECT_EQ(backupAtStart(dir.path()), QString());
    // The second call also returns no warning. That it copied nothing shows in the log, which
    // still holds a single line.
    EXPECT_EQ(backupAtStart(dir.path()), QString());
    EXPECT_EQ(backupLog(),
              QStringLiteral("2027-01-03 09:05:07 Резервна копія реєстру: ")
                  + QDir::toNativeSeparators(backup.filePath(QStringLiteral("smeta-2027-01-03.sqlite")))
                  + QLatin1Char('\n'));

    // The register is no database: there is nothing to copy, and the log and the warning say so.
    platform::setClock([] { return QDateTime(QDate(2027, 1, 4), QTime(9, 0)); });
    // The clock has moved to the next day, since on the same day the copy would be skipped and the
    // damage never met. The whole file becomes 4096 letters, with no SQLite header left.
    QFile broken(dir.filePath(QStringLiteral("smeta.sqlite")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    const QString warning = backupAtStart(dir.path());
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Не вдалося зробити щоденну резервну копію реєстру: ")))
        << warning.toStdString();
    const QStringList lines = backupLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << backupLog().toStdString();
    // The log is appended to, so the new entry comes second: the time stamp, then the very text
    // returned as the warning.
    EXPECT_EQ(lines[1], QStringLiteral("2027-01-04 09:00:00 ") + warning);
}
