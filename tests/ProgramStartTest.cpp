// The start of the real program as the user sees it: the run log's block, the day's copy of the
// register, and a register whose table no longer has all its columns.

#include "platform/db/SqliteConnection.h"
#include "tests/support/ProgramStarts.h"

#include <QDate>
#include <QDir>

namespace {

class ProgramStart : public ProgramStarts
{
protected:
    // The run log's lines, each without its CR LF.
    QStringList logLines()
    {
        QStringList lines = log().split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.takeLast(), QString()) << "the log ends with a whole line";
        return lines;
    }

    QString backupLog() const
    {
        QFile f(QDir(dir.filePath(QStringLiteral("backup"))).filePath(QStringLiteral("backup.log")));
        return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

// Each start copies the register of the day into backup/ and tells it in the copies' own log;
// the run log gets the same 26 lines on every start, the first of a day included. A copy that
// cannot be written stops nothing.
TEST_F(ProgramStart, EachStartKeepsTheDaysCopyAndTheRunLogItsBlock)
{
    const QDir backup(dir.filePath(QStringLiteral("backup")));
    startAndStop(first, 1);
    startAndStop(second, 2);
    // The first start found no register to copy; the second copied the one the first made.
    const QString copy = QStringLiteral("smeta-%1.sqlite").arg(QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(backup.entryList(QDir::Files), (QStringList{QStringLiteral("backup.log"), copy}));
    const QString copied = backupLog();
    EXPECT_EQ(copied.count(QLatin1Char('\n')), 1) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Резервна копія реєстру: ") + backup.filePath(copy)))
        << copied.toStdString();
    QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 52) << log().toStdString();
    for (int start : {0, 26}) {
        EXPECT_TRUE(lines[start].startsWith(QStringLiteral("!Варнела "))) << lines[start].toStdString();
        EXPECT_EQ(
            lines.mid(start + 7, 3),
            (QStringList{QStringLiteral(" "), QStringLiteral("Открытие баз данных:"), QStringLiteral("Service")}));
        EXPECT_EQ(lines.mid(start + 22, 4),
                  (QStringList{QStringLiteral("CostValue"), QStringLiteral("Запуск программы успешно выполнен"),
                               QString(), QStringLiteral(" ")}));
    }

    ASSERT_TRUE(QDir(backup).removeRecursively());
    QFile blocker(backup.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    startAndStop(third, 3);
    EXPECT_EQ(logLines().size(), 78) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("резервну копію"))) << log().toStdString();
}

// A table that lost a column fails to open with the store's error instead of reading the
// column's name, or nothing, as every row's value; the start ends with errors, and the window
// stays.
TEST_F(ProgramStart, ATableThatLostAColumnFailsToOpen)
{
    struct Case
    {
        const char *table;
        const char *column;
        const char *group; // the last group the log names
    };
    const Case cases[] = {{"Service", "Name", "Service"}, {"CostParam", "PValue", "CostParam"}};
    startAndStop(first, 1);
    int starts = 1;
    for (const Case &c : cases) {
        {
            platform::SqliteConnection db(dir.filePath(QStringLiteral("smeta.sqlite")));
            db.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO Lost")
                           .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column)));
        }
        QProcess program;
        start(program);
        ASSERT_TRUE(waitForStarts(program, ++starts)) << log().toStdString();
        const QStringList lines = log().split(QStringLiteral("\r\n"));
        const QStringList end = lines.mid(lines.lastIndexOf(QString::fromLatin1(c.group)));
        EXPECT_EQ(end.mid(0, 2),
                  (QStringList{QString::fromLatin1(c.group), QStringLiteral("Запуск программы выполнен с ошибками")}))
            << log().toStdString();
        QString said;
        QElapsedTimer timer;
        timer.start();
        while (!said.contains(QString::fromLatin1(c.column)) && timer.elapsed() < 60000) {
            program.waitForReadyRead(200);
            said += QString::fromUtf8(program.readAllStandardError());
        }
        EXPECT_TRUE(said.contains(QStringLiteral("no such column: ") + QString::fromLatin1(c.column)))
            << said.toStdString();
        EXPECT_EQ(program.state(), QProcess::Running) << "the main window opens all the same";
        program.kill();
        program.waitForFinished(30000);
        platform::SqliteConnection db(dir.filePath(QStringLiteral("smeta.sqlite")));
        db.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN Lost TO %2")
                       .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column)));
    }
}
