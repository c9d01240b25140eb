#include "estimates/SectionParameters.h"
#include "tests/support/EstimateFixture.h"

namespace {

// Collection row 100 asks for kinds 5 and 8 by parameters, 9 (money) and 77 (no such kind)
// too, and for kinds 5 and 12 (twice) by notes. Kind 12 is not in TypeParameter: notes are
// not looked up. Section 1 prices by row 100; section 2's row and section 3's collection
// are gone.
class SectionParameters : public EstimateFixture
{
protected:
    SectionParameters()
    {
        exec("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) "
             "VALUES (5, 'Масштаб', 5), (8, 'Кількість', 1), (9, 'Вартість', 3)");
        exec("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')");
        exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, Number, Name) VALUES (100, 1, 1, 'Зйомка')");
        exec("INSERT INTO ServiceParam (ID_ServiceParam, ID_ServiceList, ID_TypeParameter, ID_TypeValue, Number, Name) "
             "VALUES (1, 100, 5, 0, 1, 'Масштаб'), (2, 100, 8, 1, 2, 'Кількість'), (3, 100, 9, 2, 3, 'Вартість'), "
             "(4, 100, 77, 2, 4, 'Невідомий')");
        exec("INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, NameParameter, "
             "\"Default\") "
             "VALUES (1, 100, 1, 5, 'Масштаб з примітки', 7), (2, 100, 3, 12, 'Ухил', 1.5), (3, 100, 4, 12, 'Інший "
             "ухил', 9)");
        exec("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1')");
        exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_Service, ID_ServiceList) "
             "VALUES (1, 1, 1, 1, 100), (2, 1, 2, 1, 999), (3, 1, 3, 42, 100)");
        select(1);
    }
};

} // namespace

TEST_F(SectionParameters, OneRowPerKindAskedForByParametersAndNotes)
{
    EnsureSectionParameters(dm);
    EXPECT_EQ(parameterRows(1),
              QStringList({QStringLiteral("5|1|Масштаб|0"), QStringLiteral("8|2|Кількість|0"),
                           QStringLiteral("12|13|Ухил|1.5")}));
    // A section whose collection row or collection is gone is skipped without a word.
    EXPECT_TRUE(parameterRows(2).isEmpty());
    EXPECT_TRUE(parameterRows(3).isEmpty());
}

TEST_F(SectionParameters, RerunsOnlyAddAndKeepTypedValues)
{
    EnsureSectionParameters(dm);
    exec("UPDATE CostParam SET PValue = 250 WHERE ID_TypeParameter = 5");
    exec("DELETE FROM ServiceParam WHERE ID_TypeParameter = 8");
    exec("INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, NameParameter) "
         "VALUES (4, 100, 6, 30, 'Нова примітка')");
    select(1);
    EnsureSectionParameters(dm);
    EXPECT_EQ(parameterRows(1),
              QStringList({QStringLiteral("5|1|Масштаб|250"), QStringLiteral("8|2|Кількість|0"),
                           QStringLiteral("12|13|Ухил|1.5"), QStringLiteral("30|16|Нова примітка|")}));
    const int count = scalar(QStringLiteral("SELECT COUNT(*) FROM CostParam")).toInt();
    EnsureSectionParameters(dm);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostParam")).toInt(), count);
}
