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
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class ImportWindow : public ::testing::Test
{
protected:
    ImportWindow()
    {
        // The previous program's tables: a small register written with pxlib's writer.
        platform::Database source(sourceDir.filePath(QStringLiteral("smeta.sqlite")), varnelaSchema());
        source.connection().execute(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')"));
        source.connection().execute(
            QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number, Cust_Name, Sum_Full) VALUES "
                           "(1, '1/2006', 'Ґудзь', 100), (2, '2/2006', 'Їжак', 200)"));
        source.connection().execute(
            QStringLiteral("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, Name) VALUES (1, 9, 1, 'Сирота')"));
        writeParadoxFolder(source.connection(), varnelaSchema().tables.mid(0, 14), paradox.path());
        dm.openDatasets({});
        dialogs.fileNames << paradox.path();
    }

    // The window to come: played by `act` once it is shown.
    void user(std::function<void(TImportWindow &)> act)
    {
        dialogs.users.push_back([act](QDialog &d) {
            auto *window = dynamic_cast<TImportWindow *>(&d);
            ASSERT_NE(window, nullptr);
            act(*window);
        });
    }

    static void waitForEnd(TImportWindow &w)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Button->text() == QStringLiteral("Закрити"); }, 30000));
    }
    static QStringList reportRow(TImportWindow &w, int row)
    {
        QStringList cells;
        for (int c = 0; c < w.Report->columnCount(); ++c)
            cells << w.Report->item(row, c)->text();
        return cells;
    }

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
                               QStringLiteral("0"), QStringLiteral("1")}));
        EXPECT_TRUE(w.Notes->isHidden()) << "nothing missing, refused or replaced";
        QTest::mouseClick(w.Button, Qt::LeftButton);
    });
    importWithWindow(dm, &parent, QStringLiteral(VARNELA_CLI));
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(seen,
              QStringList({QStringLiteral("Cost"), QStringLiteral("Cost.db"), QStringLiteral("2"), QStringLiteral("2"),
                           QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(dm.TbCost.recordCount(), 2) << "the register is read again";
    EXPECT_EQ(dialogs.messages, QStringList());
}

// Cancel, clicked while the import runs, stops it with the register as it was.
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
    user([&](TImportWindow &w) {
        waitForEnd(w);
        EXPECT_EQ(w.Status->text(), QStringLiteral("Імпорт не виконано; реєстр залишився таким, як був."));
        QTest::mouseClick(w.Button, Qt::LeftButton);
    });
    importWithWindow(dm, &parent, QStringLiteral(VARNELA_CLI));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("error: Cost.db: ")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(sqlRows(dm.database().connection(), QStringLiteral("SELECT Count(*) FROM Service")),
              QStringList{QStringLiteral("0")});
}
