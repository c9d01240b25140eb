/*
 * Checks how sections enter and leave an estimate: from a template's lines, from one picked
 * collection row, and by deletion. The constructor writes the rows with SQL and selects a section;
 * each test runs its command on the shared dm and reads the outcome back from the tables. A test
 * that changes rows by SQL calls select again before the command.
 */
#include "estimates/Composition.h"
#include "tests/support/EstimateFixture.h"

namespace {

// Estimate 1 has sections 1 and 2; template 1 ("Топографічне знімання") has lines 1 to 3,
// each on collection row 100, which asks for a parameter of kind 5.
class Composition : public EstimateFixture
{
protected:
    Composition()
    {
        exec("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) VALUES (5, 'Масштаб', 5)");
        exec("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник'), (2, 'Другий збірник')");
        exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, ID_ServiceType, Number, Name) "
             "VALUES (100, 1, NULL, 0, 1, 'Зйомка'), (101, 2, 7, 1, 4, 'Підрозділ')");
        exec("INSERT INTO ServiceParam (ID_ServiceParam, ID_ServiceList, ID_TypeParameter, ID_TypeValue, Number, Name) "
             "VALUES (1, 100, 5, 0, 1, 'Масштаб')");
        exec("INSERT INTO ListService (ID_ListServive, Name) VALUES (1, 'Топографічне знімання')");
        // The lines go in as 3, 1, 2, so the order 1, 2, 3 expected of the new sections can't come
        // from insertion order.
        exec("INSERT INTO ListServiceLnk (ID_ListService, Number, ID_Service, ID_ServiceList, ID_ServiceType, Name, "
             "Note) "
             "VALUES (1, 3, 1, 100, 1, 'Третій', 'в'), (1, 1, 1, 100, 0, 'Перший', 'а'), (1, 2, 1, 100, 0, 'Другий', "
             "NULL)");
        exec("INSERT INTO Cost (ID_Cost, Cost_Number, Agreement) VALUES (1, '1', 'Інше')");
        exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, Name) VALUES (1, 1, 1, 'Був 1'), (2, 1, 2, 'Був 2')");
        select(1, 1);
    }

    // Sorts by key, since numbers may repeat within an estimate; a NULL column reads as empty text
    // between the bars.
    QStringList sections()
    {
        return rows(QStringLiteral("SELECT Number, ID_Service, ID_ServiceList, ID_ServiceType, Name, Note FROM CostLnk "
                                   "WHERE ID_Cost = 1 ORDER BY ID_CostLnk"));
    }
};

} // namespace

TEST_F(Composition, TemplateLinesBecomeSectionsWithTheirOwnNumbers)
{
    ComposeFromTemplate(dm);
    EXPECT_EQ(
        sections(),
        QStringList({QStringLiteral("1||||Був 1|"), QStringLiteral("2||||Був 2|"), QStringLiteral("1|1|100|0|Перший|а"),
                     QStringLiteral("2|1|100|0|Другий|"), QStringLiteral("3|1|100|1|Третій|в")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Agreement FROM Cost WHERE ID_Cost = 1")).toString(),
              QStringLiteral("Топографічне знімання"));
    // The new sections have their parameter rows; the old ones, without a collection, none.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM CostParam WHERE ID_CostLnk > 2 AND ID_TypeParameter = 5")).toInt(),
        3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostParam WHERE ID_CostLnk <= 2")).toInt(), 0);
}

TEST_F(Composition, APickedSectionComesLastWithAnEmptyNote)
{
    // With numbers 1 and 5 the next is 6; counting the sections would give 3, and the picked row's
    // own number is 4.
    exec("UPDATE CostLnk SET Number = 5 WHERE ID_CostLnk = 2");
    select(1, 1);
    ASSERT_TRUE(dm.TbService.locate(QStringLiteral("ID_Service"), 2));
    dm.TbServiceLnk.close();
    // The value 7 is the ID_ServiceLnk of row 101, so the reopened query stands on that row.
    dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), 7);
    dm.TbServiceLnk.open();
    AddPickedSection(dm, CollectionRowPick::fromCurrentRow(dm.TbServiceLnk));
    EXPECT_EQ(sections().last(), QStringLiteral("6|2|101|1|Підрозділ|"));
    // sections() shows NULL and an empty string alike, so NULL needs its own check.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Note FROM CostLnk WHERE Number = 6")).isNull());
}

TEST_F(Composition, DeletingASectionTakesItsRowsAndNeedsASection)
{
    exec("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter) VALUES (1, 5), (2, 5)");
    exec("INSERT INTO CostValue (ID_CostLnk, ID_TypeValue) VALUES (1, 0), (2, 0)");
    select(1, 2);
    deleteSelectedSection(dm);
    // The prefixes p and v tell the tables apart; of the two rows in each, only section 1's
    // remain.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT '' || ID_CostLnk FROM CostLnk UNION ALL SELECT 'p' || ID_CostLnk FROM CostParam "
                            "UNION ALL SELECT 'v' || ID_CostLnk FROM CostValue")),
        QStringList({QStringLiteral("1"), QStringLiteral("p1"), QStringLiteral("v1")}));

    exec("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (2, '2')");
    // Estimate 2 has no sections, so the command must neither throw nor touch the section left in
    // estimate 1.
    select(2);
    EXPECT_NO_THROW(deleteSelectedSection(dm));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostLnk")).toInt(), 1);
}
