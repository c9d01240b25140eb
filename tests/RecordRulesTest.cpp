/*
 * Checks what the data module's datasets do to a row on append, post and delete: the keys,
 * numbers, dates and defaults they fill in, the detail rows they remove, and what remains after a
 * failure. Tests seed tables with raw SQL, which a dataset does not show until it is refreshed,
 * then act through dm and compare the pending row's fields or the stored rows read by scalar().
 * Master datasets must stand on the wanted row first, because new details hang under it. Expected
 * dates assume the clock stands at 15 December 2026.
 */
#include "data/Schema.h"
#include "platform/Errors.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/QtPrinters.h"

using namespace platform;
using RecordRules = DataModuleFixture;

namespace {

QString text(Dataset &d, const char *field) { return d.fieldByName(QString::fromLatin1(field)).asString(); }
int number(Dataset &d, const char *field) { return d.fieldByName(QString::fromLatin1(field)).asInteger(); }

} // namespace

TEST_F(RecordRules, ProgramKeysFollowTheLargestOfTheWholeTable)
{
    // With no rows stored the first key is 1. The row is cancelled so that it is neither written
    // nor still pending when the seeded rows are read.
    dm.TbService.append();
    EXPECT_EQ(number(dm.TbService, "ID_Service"), 1);
    dm.TbService.cancel();

    sql(QStringLiteral("INSERT INTO Service (ID_Service) VALUES (1), (2), (41)"));
    sql(QStringLiteral("INSERT INTO TypeParameter (ID_TypeParameter, Name) VALUES (7, 'x')"));
    dm.TbService.refresh();
    dm.TbService.append();
    EXPECT_EQ(number(dm.TbService, "ID_Service"), 42);
    dm.TbService.post();
    // TbTypeParameter was not refreshed after the insert, yet 7 leads to 8: the key is worked out
    // from the table, not from the rows the dataset has loaded.
    dm.TbTypeParameter.append();
    EXPECT_EQ(number(dm.TbTypeParameter, "ID_TypeParameter"), 8);

    // Rows the view does not show count too.
    sql(QStringLiteral("INSERT INTO ServiceParam (ID_ServiceParam, ID_ServiceList) VALUES (41, 999)"));
    dm.TbSrvParam.append();
    EXPECT_EQ(number(dm.TbSrvParam, "ID_ServiceParam"), 42);
}

TEST_F(RecordRules, ADeletedNewestSectionsRateRowsGoToNoNewSection)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')"));
    dm.TbService.refresh();
    dm.TbServiceLst.append();
    // The key is already in the pending row, before post, so it can be remembered here and used in
    // SQL after the section is deleted.
    const int gone = number(dm.TbServiceLst, "ID_ServiceList");
    dm.TbServiceLst.post();
    sql(QStringLiteral("INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, A) VALUES (1, %1, 1, 500)")
            .arg(gone));
    // The section view deletes the row alone: its rate rows stay behind.
    dm.TbServiceLst.deleteRecord();

    dm.TbServiceLst.append();
    const int next = number(dm.TbServiceLst, "ID_ServiceList");
    dm.TbServiceLst.post();
    // With the section gone, a key taken from the largest one left would be `gone` again, and the
    // new section would inherit the old rate row with A = 500. Going on to gone + 1 prevents that.
    EXPECT_EQ(next, gone + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ServiceTbl WHERE ID_ServiceList = %1").arg(next)).toInt(), 0);
}

TEST_F(RecordRules, NoProgramKeyIsHandedOutTwice)
{
    // In master-before-detail order, so that each detail has a row of its master to hang off.
    const std::pair<const char *, Dataset *> keyed[] = {
        {"ID_Service", &dm.TbService},        {"ID_ServiceList", &dm.TbServiceLst},
        {"ID_ServiceList", &dm.TbServiceLnk}, {"ID_ServiceTbl", &dm.TbSrvTable},
        {"ID_ServiceParam", &dm.TbSrvParam},  {"ID_ServiceNote", &dm.TbSrvNote},
        {"ID_ServiceCat", &dm.TbSrvCat},      {"ID_TypeParameter", &dm.TbTypeParameter},
    };
    // TbServiceLst and TbServiceLnk both draw ID_ServiceList keys, so no absolute numbers are
    // expected here. Comparing with `first` holds for each dataset whatever the ones before it
    // used up.
    for (const auto &[key, d] : keyed) {
        SCOPED_TRACE(d->name().toStdString());
        d->append();
        const int first = number(*d, key);
        // A cancelled row gives nothing out.
        d->cancel();
        d->append();
        EXPECT_EQ(number(*d, key), first);
        d->post();
        // Deleting the row just posted removes the largest key from the table. The next append
        // must still give first + 1, so a posted key stays used even when its row is gone.
        d->deleteRecord();
        d->append();
        EXPECT_EQ(number(*d, key), first + 1);
        // This row is left in place on purpose, as the master for the datasets that follow in the
        // list.
        d->post();
    }
}

TEST_F(RecordRules, ARowAndItsKeyCounterAreWrittenTogether)
{
    // The refusal is set on one table at a time, so whichever of the two is written first, one
    // round lets that write succeed and fails the other. Both counts must still be 0, which needs
    // a rollback of the pair.
    for (const char *refusing : {"Service", "KeyCounter"}) {
        SCOPED_TRACE(refusing);
        for (const QString &statement : test_store::refuseInserts(QString::fromLatin1(refusing)))
            sql(statement);
        dm.TbService.append();
        EXPECT_THROW(dm.TbService.post(), DatabaseError);
        // The failed row has to be dropped before the next round can append a new one.
        dm.TbService.cancel();
        sql(test_store::dropRefusal(QString::fromLatin1(refusing)));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Service")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KeyCounter")).toInt(), 0);
    }
    dm.TbService.append();
    // Two failed posts used up no key, so the first key is still 1.
    EXPECT_EQ(number(dm.TbService, "ID_Service"), 1);
}

TEST(KeyCounters, AnOlderFileKeepsTheKeysItGaveOut)
{
    QTemporaryDir dir;
    // TDM4 is given the folder alone, so the file prepared here must bear the name it opens there.
    const QString path = dir.filePath(QStringLiteral("smeta.sqlite"));
    {
        // A file as the first schema version left it: no counter, keys up to 5 given out.
        Database old(path, varnelaSchema());
        old.connection().execute(QStringLiteral("DROP TABLE KeyCounter"));
        old.connection().execute(QStringLiteral("INSERT INTO Service (ID_Service) VALUES (1), (5)"));
        // Setting the version back makes the next opening upgrade the file. The enclosing block
        // closes this connection before TDM4 opens the same file.
        old.connection().setSchemaVersion(1);
    }
    TDM4 dm(dir.path());
    dm.openDatasets({});
    EXPECT_EQ(dm.database().connection().schemaVersion(), varnelaSchema().version);
    ASSERT_TRUE(dm.TbService.locate(QStringLiteral("ID_Service"), 5));
    // With 5 deleted the largest stored key is 1, and counting from the table alone would give 2.
    // The expected 6 shows that keys from before the counter existed still count as given out.
    dm.TbService.deleteRecord();
    dm.TbService.append();
    EXPECT_EQ(number(dm.TbService, "ID_Service"), 6);
}

TEST_F(RecordRules, NewSubsectionsAndNotesGetTheirDefaults)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (3, 'Збірник')"));
    sql(QStringLiteral("INSERT INTO ServiceList (ID_ServiceList, ID_Service) VALUES (17, 3), (20, 3)"));
    dm.TbService.refresh();
    dm.TbServiceLnk.close();
    // The subsection query selects by this parameter, so it is closed, pointed at section 17 and
    // opened again. The new row takes 17 as its ID_ServiceLnk from there, and 3 from the
    // collection.
    dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), 17);
    dm.TbServiceLnk.open();
    dm.TbServiceLnk.append();
    EXPECT_EQ(number(dm.TbServiceLnk, "ID_ServiceLnk"), 17);
    EXPECT_EQ(number(dm.TbServiceLnk, "ID_Service"), 3);
    // The raw value is compared because an empty number also reads as 0 through asInteger(), so
    // number() could not tell a default of 0 from a field left null.
    EXPECT_EQ(dm.TbServiceLnk.fieldByName(QStringLiteral("ID_ServiceType")).value(), QVariant(0));
    EXPECT_EQ(number(dm.TbServiceLnk, "ID_ServiceList"), 21);
    dm.TbServiceLnk.post();

    dm.TbSrvNote.append();
    EXPECT_EQ(dm.TbSrvNote.fieldByName(QStringLiteral("ID_TypeCalc")).value(), QVariant(0));
    EXPECT_EQ(dm.TbSrvNote.fieldByName(QStringLiteral("ID_TypeValue")).value(), QVariant(0));
    // The note belongs to the subsection posted just above, whose key 21 follows the seeded 20.
    EXPECT_EQ(number(dm.TbSrvNote, "ID_ServiceList"), 21);

    // A top-level section gets only its key and its collection.
    dm.TbServiceLst.append();
    // Sections and subsections share one key series: after subsection 21 the next section is 22.
    EXPECT_EQ(number(dm.TbServiceLst, "ID_ServiceList"), 22);
    EXPECT_EQ(number(dm.TbServiceLst, "ID_Service"), 3);
    EXPECT_TRUE(dm.TbServiceLst.fieldByName(QStringLiteral("ID_ServiceLnk")).isNull());
}

TEST_F(RecordRules, SectionsAndRateRowsAreNumbered)
{
    sql(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1')"));
    dm.TbCost.refresh();
    dm.TbCostLnk.append();
    EXPECT_EQ(number(dm.TbCostLnk, "Number"), 1);
    dm.TbCostLnk.cancel();

    // Sections 1, 2 and 5: the next is 6 whichever is selected.
    sql(QStringLiteral("INSERT INTO CostLnk (ID_Cost, Number) VALUES (1, 5), (1, 1), (1, 2)"));
    // The three sections are visited by position, so the cursor stands on a different number each
    // time. The next number is the largest plus one, 5 + 1 = 6, and does not depend on the cursor.
    for (int selected : {0, 1, 2}) {
        dm.TbCost.refresh();
        dm.TbCostLnk.refresh();
        dm.TbCostLnk.moveTo(selected);
        dm.TbCostLnk.append();
        EXPECT_EQ(number(dm.TbCostLnk, "Number"), 6) << selected;
        dm.TbCostLnk.cancel();
    }

    // Rate rows follow the row the cursor stands on: on row 2 of 1 to 5 the new one is 3 again.
    sql(QStringLiteral("INSERT INTO ServiceList (ID_ServiceList, ID_Service) VALUES (1, 1)"));
    dm.TbServiceLnk.close();
    // This query picks the row by its own key instead of by its parent, so the section just
    // inserted without a parent can serve as master of the rate rows.
    dm.TbServiceLnk.setSql(QStringLiteral("Select * From ServiceList Where ID_ServiceList=:idServiceList"));
    dm.TbServiceLnk.open();
    dm.TbSrvTable.append();
    EXPECT_EQ(number(dm.TbSrvTable, "Number"), 1);
    dm.TbSrvTable.cancel();
    sql(QStringLiteral("INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number) "
                       "VALUES (1, 1, 1), (2, 1, 2), (3, 1, 3), (4, 1, 4), (5, 1, 5)"));
    dm.TbSrvTable.refresh();
    // Positions count from 0, so this is the row numbered 2 and the inserted one gets 2 + 1 = 3,
    // although a 3 exists already. Its key still follows the largest, 5, and is 6.
    dm.TbSrvTable.moveTo(1);
    dm.TbSrvTable.insert();
    EXPECT_EQ(number(dm.TbSrvTable, "Number"), 3);
    EXPECT_EQ(number(dm.TbSrvTable, "ID_ServiceTbl"), 6);
}

TEST_F(RecordRules, TemplatesAreStamped)
{
    dm.TbListService.append();
    EXPECT_EQ(dm.TbListService.fieldByName(QStringLiteral("Created")).asDateTime(),
              QDateTime(QDate(2026, 12, 15), QTime(10, 30), Qt::UTC));
    dm.TbListService.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("Шаблон"));
    // The clock moves on a day between append and post, so an Edited time copied from Created or
    // taken at append would not match the query below.
    platform::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(9, 0)); });
    dm.TbListService.post();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Count(*) FROM ListService WHERE Edited = '2026-12-16 09:00:00.000'")).toInt(), 1);

    dm.TbListServiceLnk.append();
    // A new template line starts in collection 1, with none chosen.
    EXPECT_EQ(number(dm.TbListServiceLnk, "ID_Service"), 1);
    EXPECT_FALSE(dm.TbListServiceLnk.fieldByName(QStringLiteral("Created")).isNull());
    dm.TbListServiceLnk.post();
    EXPECT_FALSE(dm.TbListServiceLnk.fieldByName(QStringLiteral("Edited")).isNull());
    // Nothing stamps the other tables.
    dm.TbService.append();
    EXPECT_TRUE(dm.TbService.fieldByName(QStringLiteral("Created")).isNull());
}

TEST_F(RecordRules, NewEstimatesGetTodayAndTheNextNumber)
{
    dm.TbCost.append();
    EXPECT_EQ(text(dm.TbCost, "Cost_Number"), QStringLiteral("1"));
    EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Cost_Date")).asDate(), QDate(2026, 12, 15));
    dm.TbCost.cancel();

    struct Case
    {
        const char *last;
        const char *next;
    };
    // The first number found is raised by one and keeps its width, so 0099 becomes 0100 and КЗ-009
    // becomes КЗ-010. A full date in the text is replaced by today's, while a bare year such as
    // 2006 stays as it is.
    const Case cases[] = {
        {"15", "16"},         {"0099", "0100"}, {"15/2006", "16/2006"}, {"15/А/01.02.2006", "16/А/15.12.2026"},
        {"КЗ-009", "КЗ-010"},
    };
    for (const Case &c : cases) {
        // The dataset is not refreshed after this insert, so the number to continue is read from
        // the table, where the row just added is the newest.
        sql(QStringLiteral("INSERT INTO Cost (Cost_Number) VALUES ('%1')").arg(QString::fromUtf8(c.last)));
        dm.TbCost.append();
        EXPECT_EQ(text(dm.TbCost, "Cost_Number"), QString::fromUtf8(c.next)) << c.last;
        dm.TbCost.cancel();
    }

    // The proposal follows the estimate created last, not the register's order.
    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date) VALUES ('3', '1999-01-01')"));
    dm.TbCost.refresh();
    dm.TbCost.last(); // the latest date, not the latest estimate
    dm.TbCost.append();
    EXPECT_EQ(text(dm.TbCost, "Cost_Number"), QStringLiteral("4"));
    dm.TbCost.cancel();
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("3")));
    dm.TbCost.deleteRecord(); // the one created last goes: the one before it leads again
    dm.TbCost.append();
    EXPECT_EQ(text(dm.TbCost, "Cost_Number"), QStringLiteral("КЗ-010"));
    dm.TbCost.cancel();

    // A last number that cannot be continued starts no estimate.
    const int rows = dm.TbCost.rowCount();
    // An empty text holds no number to raise, and 99999999999 is beyond a 32-bit integer. In both
    // cases append itself throws, and the dataset must be back in Browse with no half-made row.
    for (const char *bad : {"", "99999999999"}) {
        sql(QStringLiteral("INSERT INTO Cost (Cost_Number) VALUES ('%1')").arg(QString::fromLatin1(bad)));
        EXPECT_THROW(dm.TbCost.append(), ConversionError) << bad;
        EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);
        EXPECT_EQ(dm.TbCost.rowCount(), rows);
    }
}

TEST_F(RecordRules, SumToPayIsTheContractPriceWhenSet)
{
    struct Case
    {
        QVariant real;
        double full;
        double sum;
    };
    // A contract price counts when it is above zero: 1000 wins over 1200, while 0, -5 and null all
    // fall back to the full sum of 1200.
    const Case cases[] = {{0.0, 1200, 1200}, {1000.0, 1200, 1000}, {-5.0, 1200, 1200}, {QVariant(), 1200, 1200}};
    for (const Case &c : cases) {
        dm.TbCost.append();
        dm.TbCost.fieldByName(QStringLiteral("Sum_Real")).setValue(c.real);
        dm.TbCost.fieldByName(QStringLiteral("Sum_Full")).setValue(c.full);
        dm.TbCost.post();
        EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Sum")).asFloat(), c.sum) << c.real.toString().toStdString();
        // The shown text has two decimals and a decimal comma, so 1200 reads 1200,00.
        EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Sum")).displayText(),
                  QString::number(c.sum, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
}

namespace {

// Two estimates with two sections each; every section has two parameters and two lines.
void fillTwoEstimates(RecordRules &, TDM4 &dm)
{
    // Every master is posted before its details are appended, as they attach to the current master
    // row. The result is 2 estimates, 4 sections, 8 parameters and 8 lines, the numbers the tests
    // below count against.
    for (int cost = 0; cost < 2; ++cost) {
        dm.TbCost.append();
        dm.TbCost.post();
        for (int section = 0; section < 2; ++section) {
            dm.TbCostLnk.append();
            dm.TbCostLnk.post();
            for (int i = 0; i < 2; ++i) {
                dm.TbCostParam.append();
                dm.TbCostParam.post();
                dm.TbCostValue.append();
                dm.TbCostValue.post();
            }
        }
    }
}

} // namespace

TEST_F(RecordRules, DeletesCascadeAndLeaveNothingBehind)
{
    fillTwoEstimates(*this, dm);
    dm.TbCost.first();
    const int gone = dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger();
    dm.TbCost.deleteRecord();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostLnk WHERE ID_Cost = %1").arg(gone)).toInt(), 0);
    // One estimate owns 2 sections with 2 parameters and 2 lines each, so 4 of the 8 go and 4
    // stay. The orphan query then makes sure that the 4 left are those of the other estimate.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostParam")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostValue")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM CostParam WHERE ID_CostLnk NOT IN (SELECT ID_CostLnk FROM CostLnk)"))
                  .toInt(),
              0);

    // Templates take their lines with them; subsections their categories, parameters, rates, notes.
    dm.TbListService.append();
    dm.TbListService.post();
    dm.TbListServiceLnk.append();
    dm.TbListServiceLnk.post();
    dm.TbListService.deleteRecord();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ListServiceLnk")).toInt(), 0);

    dm.TbServiceLnk.append();
    dm.TbServiceLnk.post();
    for (Dataset *d : std::initializer_list<Dataset *>{&dm.TbSrvCat, &dm.TbSrvParam, &dm.TbSrvTable, &dm.TbSrvNote}) {
        d->append();
        d->post();
    }
    dm.TbServiceLnk.deleteRecord();
    // ServiceList is checked as well, because the subsection's own row is stored there.
    for (const char *t : {"ServiceCat", "ServiceParam", "ServiceTbl", "ServiceNote", "ServiceList"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))).toInt(), 0) << t;
}

// Lines another user added meanwhile to the section shown go too, not only those read before.
TEST_F(RecordRules, ADeletedEstimateTakesLinesAddedMeanwhile)
{
    fillTwoEstimates(*this, dm);
    dm.TbCost.first();
    const int section = dm.TbCostLnk.fieldByName(QStringLiteral("ID_CostLnk")).asInteger();
    // The rows go in by SQL and the datasets are not refreshed, so a cascade that walked just the
    // loaded rows would leave these two behind as orphans.
    for (const char *table : {"CostParam", "CostValue"})
        sql(QStringLiteral("INSERT INTO %1 (ID_CostLnk, Name) VALUES (%2, 'Чужий рядок')")
                .arg(QString::fromLatin1(table))
                .arg(section));
    dm.TbCost.deleteRecord();
    for (const char *table : {"CostParam", "CostValue"}) {
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_CostLnk NOT IN (SELECT ID_CostLnk FROM CostLnk)")
                       .arg(QString::fromLatin1(table)))
                .toInt(),
            0)
            << table;
    }
}

TEST_F(RecordRules, AFailedCascadeDeletesNothing)
{
    fillTwoEstimates(*this, dm);
    dm.TbCost.first();
    int deletes = 0;
    dm.TbCostValue.beforeDelete = [&](Dataset &) {
        // The estimate has 4 lines, so failing on the third comes after two were already deleted.
        // The full counts of 2, 4, 8 and 8 below therefore need a rollback of the whole cascade.
        if (++deletes == 3)
            throw DatabaseError(QStringLiteral("диск недоступний"));
    };
    EXPECT_THROW(dm.TbCost.deleteRecord(), DatabaseError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostLnk")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostParam")).toInt(), 8);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostValue")).toInt(), 8);
    // The windows show again what the file holds.
    EXPECT_EQ(dm.TbCost.recordCount(), 2);
    EXPECT_EQ(dm.TbCostLnk.recordCount(), 2);
    EXPECT_EQ(dm.TbCostParam.recordCount(), 2);
    EXPECT_EQ(dm.TbCostValue.recordCount(), 2);

    // The hook refers to the local counter, so it must not outlive this test. With it removed the
    // same delete goes through and takes 4 of the 8 lines.
    dm.TbCostValue.beforeDelete = nullptr;
    dm.TbCost.deleteRecord();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostValue")).toInt(), 4);
}
