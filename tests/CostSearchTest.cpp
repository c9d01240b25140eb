/*
 * Checks the search for estimates by number or customer on a small register. find() collects the
 * matches in QbSelect, sorted by number, and moves the register to the first; showNext() moves it
 * on through them and wraps at the end. The tests read the register's current row for the moves
 * and QbSelect for the list itself.
 */
#include "estimates/CostSearch.h"
#include "tests/support/EstimateFixture.h"

#include <QSet>

namespace {

class Search : public EstimateFixture
{
protected:
    Search()
    {
        exec("INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date, Cust_Name) VALUES "
             "(1, '315', '2026-01-01', 'Коваль'), (2, '15', '2026-01-02', 'О''Брайен Д''Арк'), "
             "(3, '150', '2026-01-03', 'Шевченко'), (4, '125', '2026-01-04', '100% Агро'), "
             "(5, '1_5', '2026-01-05', 'Мельник')");
        reload();
        // Starting on the last row, 1_5, makes a move to a match visible.
        dm.TbCost.last();
    }

    QString shown() { return dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(); }

    // The register's estimate after each of `steps` further steps.
    QStringList stepping(int steps)
    {
        // The current estimate is the first entry, so stepping(5) calls showNext() four times.
        QStringList seen{shown()};
        for (int i = 1; i < steps; ++i) {
            search.showNext();
            seen << shown();
        }
        return seen;
    }

    CostSearch search{dm};
};

} // namespace

TEST_F(Search, ANumberFragmentCyclesThroughItsMatchesInNumberOrder)
{
    // The blanks around the fragment don't count; 15 is found anywhere in a number, so 315 matches
    // and 125 does not.
    search.find(CostSearch::By::Number, QStringLiteral(" 15 "));
    EXPECT_EQ(search.QbSelect.recordCount(), 3);
    EXPECT_EQ(stepping(5),
              QStringList({QStringLiteral("15"), QStringLiteral("150"), QStringLiteral("315"), QStringLiteral("15"),
                           QStringLiteral("150")}));
    // The register keeps all its rows in its own order.
    EXPECT_EQ(dm.TbCost.recordCount(), 5);
    dm.TbCost.first();
    EXPECT_EQ(shown(), QStringLiteral("315"));
}

TEST_F(Search, FragmentsAreMatchedAsTextWithTheirPatternSigns)
{
    struct Case
    {
        CostSearch::By by;
        const char *fragment;
        QStringList numbers;
    };
    // Quotes and SQL in a fragment stay plain data, but an underscore stands for any one
    // character: 1_5 finds 125 too, and neither 15 nor 150. An empty fragment matches every
    // estimate.
    const Case cases[] = {
        {CostSearch::By::Customer, "О'Брайен Д'Арк", {QStringLiteral("15")}},
        {CostSearch::By::Customer, "'); DROP TABLE Cost; --", {}},
        {CostSearch::By::Customer, "100%", {QStringLiteral("125")}},
        // Alphabetical order puts signs before digits.
        {CostSearch::By::Number, "1_5", {QStringLiteral("1_5"), QStringLiteral("125")}},
        {CostSearch::By::Number,
         "",
         {QStringLiteral("1_5"), QStringLiteral("125"), QStringLiteral("15"), QStringLiteral("150"),
          QStringLiteral("315")}},
    };
    for (const Case &c : cases) {
        search.find(c.by, QString::fromUtf8(c.fragment));
        QStringList numbers;
        for (int row = 0; row < search.QbSelect.recordCount(); ++row)
            numbers << search.QbSelect.rowValue(row, search.QbSelect.fieldByName(QStringLiteral("Cost_Number")).index())
                           .toString();
        EXPECT_EQ(numbers, c.numbers) << c.fragment;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 5);
}

TEST_F(Search, ASingleMatchStaysAndNoMatchMovesNothing)
{
    // No find() has run yet, so the register stays on the row the constructor chose.
    search.showNext();
    EXPECT_EQ(shown(), QStringLiteral("1_5"));

    search.find(CostSearch::By::Customer, QStringLiteral("Шевч"));
    EXPECT_EQ(stepping(3), QStringList({QStringLiteral("150"), QStringLiteral("150"), QStringLiteral("150")}));

    search.find(CostSearch::By::Customer, QStringLiteral("Нікого"));
    search.showNext();
    EXPECT_EQ(shown(), QStringLiteral("150"));
}

TEST_F(Search, AMatchDeletedSinceIsPassedOver)
{
    search.find(CostSearch::By::Number, QStringLiteral("15"));
    // The list from find() still holds 150. The step to it leaves the register on 15, and the next
    // one reaches 315.
    exec("DELETE FROM Cost WHERE ID_Cost = 3");
    dm.TbCost.refresh();
    EXPECT_EQ(stepping(3), QStringList({QStringLiteral("15"), QStringLiteral("15"), QStringLiteral("315")}));
}

// A long list is read keys first: stepping still reaches every match and wraps round.
TEST_F(Search, ALongListOfMatchesIsSteppedThroughWhole)
{
    // Gives numbers Д0001 to Д0700: for i = 7, 10007 loses its first digit and becomes Д0007. The
    // padding makes text order equal numeric order.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
         "INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date) SELECT 100 + i, 'Д' || substr(CAST(10000 + i AS TEXT), "
         "2), '2026-06-01' FROM n");
    reload();
    search.find(CostSearch::By::Number, QStringLiteral("Д"));
    // 702 entries take 701 steps: index 699 is the last match, 700 the first again and 701 the
    // second.
    const QStringList seen = stepping(702);
    EXPECT_EQ(seen[0], QStringLiteral("Д0001"));
    EXPECT_EQ(seen[599], QStringLiteral("Д0600"));
    EXPECT_EQ(seen[699], QStringLiteral("Д0700"));
    EXPECT_EQ(seen[700], QStringLiteral("Д0001"));
    EXPECT_EQ(seen.size(), 702);
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), 700);
}
