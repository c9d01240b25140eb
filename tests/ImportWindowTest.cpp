// The import window, driven with clicks: the folder is picked, the import runs with its
// progress and Cancel button, the closing table shows, and the register is read again.

#include "app/FImport.h"
#include "data/Data4.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SqlRows.h"
#include "tests/support/paradox/ParadoxFolderWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class ImportWindow : public ::testing::Test
{
protected:
    // The source database is a local of the constructor and goes out of scope with it; the import
    // has only the Paradox files to read.
    ImportWindow()
    {
        // The previous program's tables: a small register written with pxlib's writer.
        platform::Database source(sourceDir.filePath(QStringLiteral("smeta.sqlite")), varnelaSchema());
        source.connection().execute(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')"));
        source.connection().execute(
            QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number, Cust_Name, Sum_Full) VALUES "
                           "(1, '1/2006', 'Ґудзь', 100), (2, '2/2006', 'Їжак', 200)"));
        // ID_Cost 9 belongs to neither estimate, so this section is an orphan. It is the one
        // irregular row of the source.
        source.connection().execute(
            QStringLiteral("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, Name) VALUES (1, 9, 1, 'Сирота')"));
        // The first fourteen tables of the schema are written, hence the fifteen report rows
        // expected below: 14 files and one line of totals.
        writeParadoxFolder(source.connection(), varnelaSchema().tables.mid(0, 14), paradox.path());
        dm.openDatasets({});
        // This serves one import; a test that runs a second one has to add the path again.
        dialogs.fileNames << paradox.path();
    }

    // The window to come: played by `act` once it is shown.
    void user(std::function<void(TImportWindow &)> act)
    {
        // The script is copied into the queue, so it outlives this call. The cast is checked
        // first: another kind of dialog fails the test instead of being used as an import window.
        dialogs.users.push_back([act](QDialog &d) {
            auto *window = dynamic_cast<TImportWindow *>(&d);
            ASSERT_NE(window, nullptr);
            act(*window);
        });
    }

    // One button cancels during the run and closes afterwards, so its caption tells that the run
    // is over. Click it to close only after this wait; an earlier click would cancel. qWaitFor
    // keeps events flowing, for up to 30 seconds.
    static void waitForEnd(TImportWindow &w)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Button->text() == QStringLiteral("Закрити"); }, 30000));
    }
    // Every cell of the row must hold an item, blank ones too, because QTableWidget::item returns
    // null for a cell never set.
    static QStringList reportRow(TImportWindow &w, int row)
    {
        QStringList cells;
        for (int c = 0; c < w.Report->columnCount(); ++c)
            cells << w.Report->item(row, c)->text();
        return cells;
    }

    // The closing table and notes grew the window: it still lies on its screen, «Закрити» in reach.
    static void expectOnScreen(TImportWindow &w)
    {
        const QRect room = w.screen()->availableGeometry();
        EXPECT_TRUE(room.contains(w.frameGeometry())) << "a window of " << w.height() << " on " << room.height();
        EXPECT_TRUE(room.contains(QRect(w.Button->mapToGlobal(QPoint(0, 0)), w.Button->size())));
    }

    // The previous program's Cost table written again with these options, after `sql` on its rows.
    void rewriteCost(const ParadoxFolderOptions &options, const QString &sql)
    {
        platform::Database source(sourceDir.filePath(QStringLiteral("smeta.sqlite")), varnelaSchema());
        source.connection().execute(sql);
        writeParadoxFolder(source.connection(), {*source.table(QStringLiteral("Cost"))}, paradox.path(), options);
    }

    // The readers of the folder's tables that still run, on systems that list their processes in
    // /proc; -1 elsewhere.
    // The import through the window ends refused, with one error box and the window closed.
    void importRefused()
    {
        user([&](TImportWindow &w) {
            waitForEnd(w);
            EXPECT_EQ(w.Status->text(), QStringLiteral("Імпорт не виконано; реєстр залишився таким, як був."));
            QTest::mouseClick(w.Button, Qt::LeftButton);
        });
        importWithWindow(dm, &parent, QStringLiteral(VARNELA_CLI));
        ASSERT_EQ(dialogs.messages.size(), 1);
    }

    int readersLeft() const
    {
        QDir proc(QStringLiteral("/proc"));
        if (!proc.exists(QStringLiteral("self/cmdline")))
            return -1;
        int readers = 0;
        for (const QString &pid : proc.entryList(QDir::Dirs)) {
            QFile cmdline(proc.filePath(pid + QStringLiteral("/cmdline")));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(QFile::encodeName(paradox.path())))
                ++readers;
        }
        return readers;
    }

    // Members are destroyed in reverse order: dm goes before the temporary folders, which delete
    // their contents when they go. It also needs work to exist when it is built.
    QTemporaryDir sourceDir, paradox, work;
    ScriptedDialogs dialogs;
    TDM4 dm{work.path()};
    QWidget parent;
};

} // namespace

TEST_F(ImportWindow, ShowsTheClosingTableAndTheRegisterIsReadAgain)
{
    ASSERT_EQ(dm.TbCost.recordCount(), 0);
    QStringList seen;
    user([&](TImportWindow &w) {
        waitForEnd(w);
        EXPECT_EQ(w.Status->text(), QStringLiteral("Імпорт завершено."));
        EXPECT_TRUE(w.Report->isVisible());
        EXPECT_EQ(w.Report->rowCount(), 15) << "fourteen files and the totals";
        seen = reportRow(w, 9);
        EXPECT_EQ(reportRow(w, 14),
                  QStringList({QStringLiteral("Разом"), QString(), QStringLiteral("4"), QStringLiteral("4"),
                               QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));
        EXPECT_TRUE(w.Notes->isHidden()) << "nothing missing, refused or replaced";
        expectOnScreen(w);
        QTest::mouseClick(w.Button, Qt::LeftButton);
    });
    importWithWindow(dm, &parent, QStringLiteral(VARNELA_CLI));
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(seen,
              QStringList({QStringLiteral("Cost"), QStringLiteral("Cost.db"), QStringLiteral("2"), QStringLiteral("2"),
                           QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(dm.TbCost.recordCount(), 2) << "the register is read again";
    EXPECT_EQ(dialogs.messages, QStringList());
}

// Cancel, clicked while the import runs, stops it with the register as it was.
TEST_F(ImportWindow, AFolderWithoutTheUnusedTableSaysItLosesNothingAndTheWindowFitsItsScreen)
{
    ASSERT_TRUE(QFile::remove(paradox.filePath(QStringLiteral("ServiceKof.db"))));
    user([&](TImportWindow &w) {
        waitForEnd(w);
        EXPECT_EQ(w.Status->text(), QStringLiteral("Імпорт завершено."));
        EXPECT_TRUE(w.Notes->isVisible());
        EXPECT_EQ(w.Notes->toPlainText(),
                  QStringLiteral("Файлу ServiceKof.db у теці немає: програма цієї таблиці не "
                                 "використовує, тож нічого не втрачено."));
        expectOnScreen(w);
        QTest::mouseClick(w.Button, Qt::LeftButton);
    });
    importWithWindow(dm, &parent, QStringLiteral(VARNELA_CLI));
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(dm.TbCost.recordCount(), 2);
}

TEST_F(ImportWindow, CancelStopsTheImportAndLeavesTheRegisterAsItWas)
{
    user([&](TImportWindow &w) {
        // Clicked while the import runs: it answers the button between rows.
        QTimer::singleShot(0, w.Button, [&w] { QTest::mouseClick(w.Button, Qt::LeftButton); });
        waitForEnd(w);
        EXPECT_EQ(w.Status->text(), QStringLiteral("Імпорт скасовано; реєстр залишився таким, як був"));
        EXPECT_FALSE(w.Report->isVisible());
        QTest::mouseClick(w.Button, Qt::LeftButton);
    });
    importWithWindow(dm, &parent, QStringLiteral(VARNELA_CLI));
    EXPECT_EQ(sqlRows(dm.database().connection(), QStringLiteral("SELECT Count(*) FROM Service")),
              QStringList{QStringLiteral("0")});
}

// A register that holds data is replaced only after the user agrees, and is kept beside it.
TEST_F(ImportWindow, AFullRegisterIsReplacedOnlyWhenTheUserAgrees)
{
    dm.database().connection().execute(QStringLiteral("INSERT INTO Cost (ID_Cost, Cust_Name) VALUES (7, 'Старий')"));
    dialogs.answers = {false};
    importWithWindow(dm, &parent, QStringLiteral(VARNELA_CLI));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("confirm: Реєстр уже містить дані.")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(sqlRows(dm.database().connection(), QStringLiteral("SELECT ID_Cost FROM Cost")),
              QStringList{QStringLiteral("7")});

    dialogs.fileNames << paradox.path();
    dialogs.answers = {true};
    user([&](TImportWindow &w) {
        waitForEnd(w);
        EXPECT_TRUE(w.Notes->toPlainText().contains(QStringLiteral("Попередній реєстр збережено в")))
            << w.Notes->toPlainText().toStdString();
        QTest::mouseClick(w.Button, Qt::LeftButton);
    });
    importWithWindow(dm, &parent, QStringLiteral(VARNELA_CLI));
    EXPECT_EQ(sqlRows(dm.database().connection(), QStringLiteral("SELECT ID_Cost FROM Cost ORDER BY 1")),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("smeta-*.sqlite")}).size(), 1);
}

// A damaged file is told in an error box; nothing comes in.
TEST_F(ImportWindow, ADamagedFileIsToldAndNothingComesIn)
{
    QFile cost(paradox.filePath(QStringLiteral("Cost.db")));
    ASSERT_TRUE(cost.resize(100));
    ASSERT_NO_FATAL_FAILURE(importRefused());
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("error: Cost.db: ")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(sqlRows(dm.database().connection(), QStringLiteral("SELECT Count(*) FROM Service")),
              QStringList{QStringLiteral("0")});
}

// A table that would crash its reader is told by its name, and nothing comes in.
TEST_F(ImportWindow, ATableThatCrashesItsReaderIsToldByItsName)
{
    ParadoxFolderOptions options;
    options.fieldSizes.insert(QStringLiteral("Cost.Sum_Full"), 255);
    rewriteCost(options, QStringLiteral("UPDATE Cost SET Sum_Full = -Sum_Full"));
    ASSERT_NO_FATAL_FAILURE(importRefused());
    EXPECT_TRUE(dialogs.messages[0].contains(QRegularExpression(QStringLiteral("^error: .*Cost\\.db.*пошкоджено"))))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(sqlRows(dm.database().connection(), QStringLiteral("SELECT Count(*) FROM Service")),
              QStringList{QStringLiteral("0")});
}

// While the reader of a table says nothing (round a loop no check saw), the window
// answers: Cancel stops the reader and leaves the register as it was.
TEST_F(ImportWindow, CancelIsAnsweredWhileATableHangsItsReader)
{
    bool clicked = false;
    user([&](TImportWindow &w) {
        // The import runs inside the wait below, so the click comes from the window's own
        // events: once the table is being read, and its reader seen running where processes
        // can be seen.
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, &w, [&] {
            if (!w.Status->text().startsWith(QStringLiteral("Таблиця Service")) || readersLeft() == 0)
                return;
            clicked = true;
            clicker.stop();
            QTest::mouseClick(w.Button, Qt::LeftButton);
        });
        clicker.start(50);
        waitForEnd(w);
        EXPECT_EQ(w.Status->text(), QStringLiteral("Імпорт скасовано; реєстр залишився таким, як був"));
        QTest::mouseClick(w.Button, Qt::LeftButton);
    });
    importWithWindow(dm, &parent, QStringLiteral(VARNELA_STALLED_READER));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(dialogs.messages, QStringList());
    EXPECT_LE(readersLeft(), 0) << "the reader is stopped";
    EXPECT_EQ(sqlRows(dm.database().connection(), QStringLiteral("SELECT Count(*) FROM Service")),
              QStringList{QStringLiteral("0")});
}
