// Sums that no longer follow their value lines: which work on an estimate marks its sum and
// which unmarks it, on either store and for another user too; and that copies of estimates and of
// whole registers, imports and upgrades keep the marks as they should.

#include "data/StaleSums.h"
#include "data/EstimateCopy.h"
#include "data/NamedAccess.h"
#include "data/RegisterMigration.h"
#include "data/Schema.h"
#include "data/import/PreviousDataImport.h"
#include "estimates/EstimateCalculation.h"
#include "estimates/EstimateCommands.h"
#include "platform/db/Database.h"
#include "tests/support/EstimateFixture.h"
#include "tests/support/TraverseEstimate.h"
#include "tests/support/paradox/ParadoxFolderWriter.h"

namespace {

// The estimate whose sum follows a traverse length, current.
class StaleSums : public EstimateFixture
{
protected:
    StaleSums()
    {
        for (const char *statement : kTraverseEstimate)
            exec(statement);
        select(1, 1);
    }

    QStringList marked() { return rows(QStringLiteral("SELECT ID_Cost FROM StaleSum ORDER BY ID_Cost")); }
    static void setField(platform::Dataset &d, const char *field, const QVariant &value)
    {
        d.edit();
        d.fieldByName(QString::fromLatin1(field)).setValue(value);
        d.post();
    }
};

struct Step
{
    const char *what;
    std::function<void()> act;
    bool marked;
};

TEST_F(StaleSums, TheLinesChangingMarkTheSumAndTheSumsWrittenUnmarkIt)
{
    TDM4 other{dir.path()}; // another user on the same register
    other.openDatasets({});
    const auto sumFull = [this] { return dm.TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat(); };
    const Step steps[] = {
        {"the first calculation writes the lines", [&] { CalculateEstimate(dm); }, true},
        {"the template writes the sum it already had",
         [&] { NamedAccess(dm).SetDatasetValue(QStringLiteral("DM4.TbCost"), QStringLiteral("Sum_Full"), sumFull()); },
         false},
        {"calculated again with nothing new", [&] { recalculateEstimate(dm); }, false},
        {"a parameter typed and calculated",
         [&] {
             setField(dm.TbCostParam, "PValue", 200);
             CalculateEstimate(dm);
         },
         true},
        {"the card changes the address only", [&] { setField(dm.TbCost, "Address", QStringLiteral("Київ")); }, true},
        {"a contract price typed in the card", [&] { setField(dm.TbCost, "Sum_Real", 900); }, false},
        {"a value line's coefficient typed", [&] { setField(dm.TbCostValue, "Kof", 1.5); }, true},
        {"the template writes a new sum",
         [&] { NamedAccess(dm).SetDatasetValue(QStringLiteral("dm4.tbcost"), QStringLiteral("sum_full"), 1234.5); },
         false},
        {"the section deleted with its lines", [&] { dm.TbCostLnk.deleteRecord(); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(marked(), step.marked ? QStringList{QStringLiteral("1")} : QStringList{});
        // The data module's answer, which the register and the card show.
        EXPECT_EQ(dm.sumIsStale(1), step.marked);
    }
    EXPECT_EQ(sumFull(), 1234.5); // the sums stay as written

    // Another user's change shows when the register is read again, as their sums do.
    NamedAccess(dm).SetDatasetValue(QStringLiteral("DM4.TbCost"), QStringLiteral("Sum_Full"), 1000);
    ASSERT_FALSE(dm.sumIsStale(1));
    other.TbCost.refresh();
    ASSERT_TRUE(other.TbCost.locate(QStringLiteral("ID_Cost"), 1));
    exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_Service, ID_ServiceList, Name) "
         "VALUES (2, 1, 1, 1, 100, 'Зйомка')");
    exec("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES (2, 6, 1, 100)");
    other.TbCostLnk.refresh();
    recalculateEstimate(other);
    EXPECT_TRUE(other.sumIsStale(1));
    EXPECT_FALSE(dm.sumIsStale(1));
    dm.TbCost.refresh();
    EXPECT_TRUE(dm.sumIsStale(1));

    // A deleted estimate leaves no mark for an imported one that brings its key.
    dm.TbCost.deleteRecord();
    EXPECT_EQ(marked(), QStringList{});
}

TEST_F(StaleSums, CopiesImportsAndUpgradesKeepTheMarksAsTheyShould)
{
    // Estimate 1 marked, estimate 2 with the same lines and its sums written since.
    CalculateEstimate(dm);
    const int written = copyEstimate(dm, 1);
    select(written);
    NamedAccess(dm).SetDatasetValue(QStringLiteral("DM4.TbCost"), QStringLiteral("Sum_Full"), 500);
    // A copy's sums follow its lines as its original's do.
    const int copyOfMarked = copyEstimate(dm, 1);
    const int copyOfWritten = copyEstimate(dm, written);
    const QStringList marks{QStringLiteral("1"), QString::number(copyOfMarked)};
    EXPECT_EQ(marked(), marks);
    EXPECT_NE(copyOfWritten, 0);

    // A register copied to a file and into a fresh register keeps its marks, not the ones its
    // copied lines would make; so does a restore, which copies the same way.
    QTemporaryDir copies;
    const QString file = copies.filePath(QStringLiteral("copy.sqlite"));
    dm.database().close(); // a file is copied as it lies, closed
    copyRegister(store, file);
    const QString back = test_store::location(copies.filePath(QStringLiteral("back.sqlite")));
    copyRegister(file, back);
    for (const QString &where : {file, back}) {
        SCOPED_TRACE(where.toStdString());
        platform::Database copy(where, varnelaSchema());
        EXPECT_EQ(sqlRows(copy.connection(), QStringLiteral("SELECT ID_Cost FROM StaleSum ORDER BY ID_Cost")), marks);
    }

    // A register older than the marks gets them with every sum as written; its lines changing
    // then mark it.
    {
        platform::Database older(file, varnelaSchema());
        platform::Connection &c = older.connection();
        for (const QString &statement : c.changeMarkRemovals(staleSumMark()))
            c.execute(statement);
        c.execute(QStringLiteral("DROP TABLE StaleSum"));
        c.setSchemaVersion(4);
    }
    {
        platform::Database upgraded(file, varnelaSchema());
        platform::Connection &c = upgraded.connection();
        EXPECT_EQ(upgraded.settledFrom(), 4);
        const QString marks = QStringLiteral("SELECT ID_Cost FROM StaleSum");
        EXPECT_EQ(sqlRows(c, marks), QStringList{});
        c.execute(QStringLiteral("UPDATE CostValue SET Kof = 2 WHERE ID_CostLnk IN "
                                 "(SELECT ID_CostLnk FROM CostLnk WHERE ID_Cost = %1)")
                      .arg(written));
        EXPECT_EQ(sqlRows(c, marks), QStringList{QString::number(written)});
    }

    // The previous program's sums come as it left them, with their lines.
    QTemporaryDir folder;
    {
        platform::Database source(file, varnelaSchema());
        QList<platform::TableDef> fourteen;
        for (const char *table : {"Cost", "CostLnk", "CostValue"})
            fourteen << *source.table(QString::fromLatin1(table));
        writeParadoxFolder(source.connection(), fourteen, folder.path());
    }
    ImportOptions options;
    options.reader = QStringLiteral(VARNELA_CLI);
    options.replace = true;
    options.workDir = dir.path();
    importPreviousData(dm.database(), folder.path(), options);
    EXPECT_GE(scalar(QStringLiteral("SELECT Count(*) FROM CostValue")).toInt(), 4);
    EXPECT_EQ(marked(), QStringList{});
}

} // namespace
