/*
 * Checks how card figures become section parameters, first as a plain conversion from a format
 * number and card values, then through the database, where DeriveCardParameters rewrites CostParam
 * rows of one estimate and must leave the others alone.
 */
#include "estimates/CardParameters.h"
#include "tests/support/EstimateFixture.h"

TEST(CardParameterValue, FollowsTheFormatsUnits)
{
    struct Case
    {
        int format;
        CardValues card;
        std::optional<double> value;
    };
    // Area is scaled and then rounded to four decimals: format 10 divides by 10 000 000, so 12345
    // gives 0.0012345 and then 0.0012, while format 13 leaves 0 of the same area. Formats 7 and 16
    // yield no value.
    const Case cases[] = {
        {8, {12345, 0, 0, 0}, 12345},
        {9, {12345, 0, 0, 0}, 1.2345},
        {10, {12345, 0, 0, 0}, 0.0012},
        {13, {12345, 0, 0, 0}, 0},
        {10, {150000, 0, 0, 0}, 0.015},
        // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4 (ten-thousandths of thousands).
        {10, {2500, 0, 0, 0}, 0.0002},
        {10, {3500, 0, 0, 0}, 0.0004},
        {13, {25000000000.0, 0, 0, 0}, 2.5},
        {11, {0, 2500, 0, 0}, 2500},
        {12, {0, 2500, 0, 0}, 2.5},
        {14, {0, 0, 3, 40}, 3},
        {15, {0, 0, 3, 40}, 40},
        {7, {12345, 2500, 3, 40}, std::nullopt},
        {16, {12345, 2500, 3, 40}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cardParameterValue(c.format, c.card), c.value) << "format " << c.format << " area " << c.card.area;
}

using CardDerivation = EstimateFixture;

TEST_F(CardDerivation, WritesDerivedKindsOfEverySectionOnly)
{
    exec("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) "
         "VALUES (1, 'Площа, га', 9), (2, 'Периметр, км', 12), (3, 'Ділянок', 14), (4, 'Масштаб', 5), (5, 'Інше', 16)");
    exec("INSERT INTO Cost (ID_Cost, Cost_Number, Area, Perimetr, CountObject, CountPoint) "
         "VALUES (1, '1', 12345, 2500, 3, 40), (2, '2', 1, 1, 1, 1)");
    exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number) VALUES (1, 1, 1), (2, 1, 2), (3, 2, 1)");
    // Kind 4 has format 5, kind 5 has format 16 and kind 99 has no TypeParameter row, so their
    // values 500, 7 and 8 must survive. Section 3 would turn into 0.0001 if it were derived too.
    exec("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES "
         "(1, 1, 1, 0), (1, 4, 2, 500), (1, 5, 3, 7), (1, 99, 4, 8), (2, 2, 1, NULL), (2, 3, 2, 0), (3, 1, 1, 0)");
    select(1, 1);
    DeriveCardParameters(dm);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_CostLnk, ID_TypeParameter, PValue FROM CostParam ORDER BY ID_CostParam")),
              QStringList({QStringLiteral("1|1|1.2345"), QStringLiteral("1|4|500"), QStringLiteral("1|5|7"),
                           QStringLiteral("1|99|8"), QStringLiteral("2|2|2.5"), QStringLiteral("2|3|3"),
                           // Another estimate's sections are not touched.
                           QStringLiteral("3|1|0")}));
}
