// The change history: what each operation on an estimate leaves in ChangeLog, with whose name
// and which computer, on either store; on the server, that the server names the user itself;
// and that the history goes with the register to the server and back.

#include "data/ChangeLog.h"
#include "data/EstimateCopy.h"
#include "data/RegisterMigration.h"
#include "data/Schema.h"
#include "data/import/PreviousDataImport.h"
#include "estimates/EstimateCalculation.h"
#include "estimates/EstimateCommands.h"
#include "platform/db/Database.h"
#include "platform/system/SystemFacts.h"
#include "tests/support/EstimateFixture.h"
#include "tests/support/paradox/ParadoxFolderWriter.h"

namespace {

// The user the history names: the server's login on the server, the system's otherwise.
QString expectedUser()
{
    if (!test_store::onServer())
        return platform::userName();
    const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
    return server.section(QStringLiteral("://"), 1).section(QLatin1Char('@'), 0, 0);
}

class ChangeLog : public EstimateFixture
{
protected:
    ChangeLog()
    {
        exec("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')");
        exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, Number, \"Table\", Name) "
             "VALUES (100, 1, 1, 'Табл. 5', 'Зйомка')");
        exec("INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, A, B) VALUES (11, 100, 1, 10, 20)");
        reload();
    }

    // user|host|action|fields of each row of the estimate's history, oldest first.
    QStringList historyOf(int idCost)
    {
        return rows(QStringLiteral("SELECT UserName, Host, \"Action\", Fields FROM ChangeLog WHERE ID_Cost = %1 "
                                   "ORDER BY ID_ChangeLog")
                        .arg(idCost));
    }
    static QString row(const char *action, const QString &fields = {})
    {
        return QStringList{expectedUser(), platform::computerName(), QString::fromLatin1(action), fields}.join(
            QLatin1Char('|'));
    }
    int current() { return dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger(); }
    void set(const char *field, const QVariant &value)
    {
        dm.TbCost.fieldByName(QString::fromLatin1(field)).setValue(value);
    }
};

TEST_F(ChangeLog, EachOperationLeavesExactlyItsRowWithTheUserAndHost)
{
    ASSERT_FALSE(expectedUser().isEmpty());
    ASSERT_FALSE(platform::computerName().isEmpty());

    dm.TbCost.append();
    set("Cust_Name", QStringLiteral("Іваненко"));
    set("Area", 100);
    dm.TbCost.post();
    const int id = current();
    EXPECT_EQ(historyOf(id), QStringList{row("created")});

    // Only what changed, with the card's names; a memo is named without its text, a long text
    // is cut, a number shows its 15 digits; posting again with nothing changed writes nothing.
    dm.TbCost.edit();
    set("Cust_Name", QStringLiteral("Петренко"));
    set("Area", 250.5);
    set("Sum_Full", 0.1 + 0.2);
    set("Note", QStringLiteral("довгий коментар"));
    set("Address", QString(70, QChar(0x0457)));
    dm.TbCost.post();
    dm.TbCost.edit();
    dm.TbCost.post();
    const QString changed = QStringLiteral("Замовник: Іваненко -> Петренко; Адреса земельної ділянки:  -> %1…; "
                                           "Площа, кв.м: 100 -> 250.5; Сума за кошторисом:  -> 0.3; Коментарі")
                                .arg(QString(60, QChar(0x0457)));
    EXPECT_EQ(historyOf(id), (QStringList{row("created"), row("changed", changed)}));

    // Once per calculation, however many sections and value lines it writes.
    exec("DELETE FROM ChangeLog");
    sql(QStringLiteral("INSERT INTO CostLnk (ID_Cost, Number, ID_Service, ID_ServiceList) VALUES (%1, 1, 1, 100), "
                       "(%1, 2, 1, 100)")
            .arg(id));
    select(id);
    CalculateEstimate(dm);
    recalculateEstimate(dm);
    EXPECT_GE(rows(QStringLiteral("SELECT v.ID_CostValue FROM CostValue v JOIN CostLnk l ON l.ID_CostLnk = "
                                  "v.ID_CostLnk WHERE l.ID_Cost = %1")
                       .arg(id))
                  .size(),
              2);
    EXPECT_EQ(historyOf(id), (QStringList{row("calculated"), row("calculated")}));

    // The copy's history starts with its origin; the original's is as it was.
    const QString number = dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString();
    const int copy = copyEstimate(dm, id);
    EXPECT_EQ(historyOf(copy), QStringList{row("copied", QStringLiteral("з кошторису ") + number)});
    EXPECT_EQ(historyOf(id).size(), 2);

    // A deleted estimate's history keeps its number.
    select(copy);
    dm.TbCost.deleteRecord();
    EXPECT_EQ(historyOf(copy).last(), row("deleted"));
    EXPECT_EQ(historyOf(copy).size(), 2);
    EXPECT_EQ(estimateNumbered(dm.database().connection(),
                               rows(QStringLiteral("SELECT Cost_Number FROM ChangeLog "
                                                   "WHERE ID_Cost = %1")
                                        .arg(copy))
                                   .first()),
              copy);
    // The window's and the command line's reading: in words, with the time of the change.
    const QList<ChangeEntry> entries = changeHistory(dm.database().connection(), copy);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].action, QStringLiteral("скопійовано"));
    EXPECT_EQ(entries[1].action, QStringLiteral("видалено"));
    EXPECT_LE(qAbs(entries[1].when.secsTo(QDateTime::currentDateTime())), 600);
}

class ChangeLogImport : public DataModuleFixture
{};

TEST_F(ChangeLogImport, EveryImportedEstimateIsWrittenOnceAsImported)
{
    // An estimate deleted before had the key an imported one brings.
    sql(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (5, 'старий')"));
    sql(QStringLiteral("DELETE FROM Cost"));
    QTemporaryDir sourceDir, files;
    platform::Database source(sourceDir.filePath(QStringLiteral("smeta.sqlite")), varnelaSchema());
    source.connection().execute(
        QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (5, '1/2006'), (8, '2/2006')"));
    writeParadoxFolder(source.connection(), {*source.table(QStringLiteral("Cost"))}, files.path());
    ImportOptions options;
    options.reader = QStringLiteral(VARNELA_CLI);
    importPreviousData(dm.database(), files.path(), options);
    const QString fields = QStringLiteral("з теки ") + QDir::toNativeSeparators(files.path());
    const auto imported = [&](const char *idAndNumber) {
        return QStringList{QString::fromLatin1(idAndNumber), expectedUser(), platform::computerName(),
                           QStringLiteral("imported"), fields}
            .join(QLatin1Char('|'));
    };
    EXPECT_EQ(sqlRows(dm.database().connection(),
                      QStringLiteral("SELECT ID_Cost, Cost_Number, UserName, Host, \"Action\", Fields FROM ChangeLog "
                                     "WHERE Cost_Number <> 'старий' ORDER BY ID_ChangeLog")),
              (QStringList{imported("5|1/2006"), imported("8|2/2006")}));
    // The window and the command line show the imported estimate's own history only.
    const QList<ChangeEntry> shown = changeHistory(dm.database().connection(), 5);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].action, QStringLiteral("імпортовано"));
}

} // namespace
