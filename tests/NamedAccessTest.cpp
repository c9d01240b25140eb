/*
 * Tests the data module's by-name access, where a text such as "DM4.TbCost" picks the dataset to
 * count, move, read, search, filter or write. The calls share the dataset's current row, so the
 * order of lines in a test matters: a read answers for wherever the last move or locate left the
 * cursor. Unknown datasets and fields get default answers, while bad filters, bad SQL and refused
 * values raise. What the file itself holds is checked by SQL through scalar().
 */
#include "platform/Errors.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/QtPrinters.h"

using namespace platform;
using Nav = TDM4::Navigation;

namespace {

class NamedAccess : public DataModuleFixture
{
protected:
    NamedAccess()
    {
        // Rows 1 and 3 differ in name only by the case of the first letter, and row 2 has no Area;
        // the locating, filtering and null checks depend on both.
        sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cust_Name, Area) VALUES "
                           "('1', 'Коваль', 10), ('2', 'Мороз', NULL), ('3', 'коваль', 30)"));
        // The rows went in by SQL, past the dataset, so it is refreshed before a test uses them.
        dm.TbCost.refresh();
    }
};

} // namespace

TEST_F(NamedAccess, NamesResolveInAnyLetterCaseBehindTheirPrefix)
{
    for (const char *name : {"DM4.TbCost", "dm4.tbcost", "Dm4.TBCOST"})
        EXPECT_EQ(dm.DatasetRecordCount(QString::fromLatin1(name)), 3) << name;
    // The name is matched whole, without trimming. A wrong one gives 0 and no exception, so the
    // count can't tell it from an empty table.
    for (const char *name : {"TbCost", "DM5.TbCost", "xdm4.TbCost", " DM4.TbCost", "DM4.TbCost ", "DM4.",
                             "DM4.TbCost.Cost_Number", "DM4.DbCost", "DM4.Nothing", "", "dm4tbcost"})
        EXPECT_EQ(dm.DatasetRecordCount(QString::fromLatin1(name)), 0) << name;
    EXPECT_EQ(dm.FindDataset(QStringLiteral("DM4.QuerySQL")), &dm.QuerySQL);

    // Defaults for unknown names: nothing raised, nothing done.
    const QString unknown = QStringLiteral("DM4.Nothing");
    EXPECT_FALSE(dm.FilterDataset(unknown, QStringLiteral("Area > 1")));
    EXPECT_FALSE(dm.NavigateDataset(unknown, Nav::Eof));
    EXPECT_EQ(dm.GetDatasetValue(unknown, QStringLiteral("Area")), QVariant(false));
    EXPECT_FALSE(dm.LocateDatasetRecord(unknown, QStringLiteral("Area"), 10));
    dm.SetDatasetValue(unknown, QStringLiteral("Area"), 10);
}

// The result answers the Bof or Eof question. For a move it is false even when the cursor moved,
// so it can't serve as a loop condition.
TEST_F(NamedAccess, NavigatesAndReportsOnlyTheFlags)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    EXPECT_FALSE(dm.NavigateDataset(cost, Nav::First));
    EXPECT_TRUE(dm.NavigateDataset(cost, Nav::Bof));
    EXPECT_FALSE(dm.NavigateDataset(cost, Nav::Next)); // moved, all the same false
    EXPECT_EQ(dm.GetDatasetValue(cost, QStringLiteral("cost_number")), QVariant(QStringLiteral("2")));
    EXPECT_FALSE(dm.NavigateDataset(cost, Nav::Eof));
    // Last alone sets Eof here, yet the cursor stays on row 3: Prior then lands on row 2.
    dm.NavigateDataset(cost, Nav::Last);
    EXPECT_TRUE(dm.NavigateDataset(cost, Nav::Eof));
    dm.NavigateDataset(cost, Nav::Prior);
    EXPECT_EQ(dm.GetDatasetValue(cost, QStringLiteral("Cost_Number")), QVariant(QStringLiteral("2")));

    // An empty table is at its end at once.
    EXPECT_TRUE(dm.NavigateDataset(QStringLiteral("DM4.TbService"), Nav::Eof));
    // A closed one raises the store's error, as any other use of it would.
    EXPECT_THROW(dm.DatasetRecordCount(QStringLiteral("DM4.TbServiceList")), DatabaseError);
}

TEST_F(NamedAccess, ReadsFieldsAsNullFalseOrValue)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    dm.LocateDatasetRecord(cost, QStringLiteral("Cost_Number"), QStringLiteral("2"));
    EXPECT_TRUE(dm.GetDatasetValue(cost, QStringLiteral("Area")).isNull());
    const QVariant missing = dm.GetDatasetValue(cost, QStringLiteral("Nothing"));
    // The type is checked because a null variant would also give false from toBool().
    EXPECT_EQ(missing.typeId(), QMetaType::Bool);
    EXPECT_FALSE(missing.toBool());
    EXPECT_EQ(dm.GetDatasetValue(cost, QStringLiteral("Sum")), QVariant(0.0));
}

TEST_F(NamedAccess, LocatesWholeValuesWithoutLetterCase)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    // Rows 1 and 3 both match without letter case; the first in order is taken.
    EXPECT_TRUE(dm.LocateDatasetRecord(cost, QStringLiteral("Cust_Name"), QStringLiteral("КОВАЛЬ")));
    EXPECT_EQ(dm.GetDatasetValue(cost, QStringLiteral("Cost_Number")), QVariant(QStringLiteral("1")));
    EXPECT_FALSE(dm.LocateDatasetRecord(cost, QStringLiteral("Cust_Name"), QStringLiteral("Ков")));
    EXPECT_FALSE(dm.LocateDatasetRecord(cost, QStringLiteral("Nothing"), 1));
    EXPECT_TRUE(dm.LocateDatasetRecord(cost, QStringLiteral("Area"), 30));
    EXPECT_EQ(dm.GetDatasetValue(cost, QStringLiteral("Cost_Number")), QVariant(QStringLiteral("3")));
}

TEST_F(NamedAccess, FiltersSwitchWithTheirText)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    // An accepted filter returns false too, as an unknown dataset does, so success shows in
    // isFiltered(). Of the areas 10, NULL and 30 the comparison drops NULL, which leaves 2.
    EXPECT_FALSE(dm.FilterDataset(cost, QStringLiteral("Area >= 10")));
    EXPECT_TRUE(dm.TbCost.isFiltered());
    EXPECT_EQ(dm.DatasetRecordCount(cost), 2);

    EXPECT_THROW(dm.FilterDataset(cost, QStringLiteral("Area >>")), DatabaseError);
    EXPECT_EQ(dm.TbCost.filter(), QStringLiteral("Area >= 10")); // left as it was
    EXPECT_EQ(dm.DatasetRecordCount(cost), 2);

    EXPECT_FALSE(dm.FilterDataset(cost, QStringLiteral("   ")));
    EXPECT_FALSE(dm.TbCost.isFiltered());
    EXPECT_EQ(dm.DatasetRecordCount(cost), 3);
}

TEST_F(NamedAccess, WritesGoStraightToTheFile)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    dm.LocateDatasetRecord(cost, QStringLiteral("Cost_Number"), QStringLiteral("2"));
    // No edit is left open for the caller to post: the file already holds 1234.5 and the dataset
    // is back in Browse.
    dm.SetDatasetValue(cost, QStringLiteral("sum_full"), 1234.5);
    EXPECT_EQ(dm.GetDatasetValue(cost, QStringLiteral("Sum_Full")), QVariant(1234.5));
    EXPECT_EQ(dm.GetDatasetValue(cost, QStringLiteral("Sum")), QVariant(1234.5));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sum_Full FROM Cost WHERE Cost_Number = '2'")).toDouble(), 1234.5);
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);

    // A value the field refuses leaves the row and the file as they were.
    EXPECT_THROW(dm.SetDatasetValue(cost, QStringLiteral("Area"), QStringLiteral("багато")), ConversionError);
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);
    // Row 2 started with a NULL Area, so NULL means nothing was stored in place of the refused
    // text.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Area FROM Cost WHERE Cost_Number = '2'")).isNull());
    dm.SetDatasetValue(cost, QStringLiteral("Nothing"), 1);
}

TEST_F(NamedAccess, FillsListsOnlyFromSeveralRows)
{
    QStringList list{QStringLiteral("was")};
    // One matching row gives an empty list, not a list of one, and the old entry goes too.
    dm.FillListFromQuery(QStringLiteral("Select Cust_Name, '' From Cost Where Cost_Number = '1'"), list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(dm.QuerySQL.isActive());

    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cust_Name) VALUES ('4', ''), ('5', ' ')"));
    // Five rows give four entries: the empty name is left out, the single space stays.
    dm.FillListFromQuery(QStringLiteral("Select Cust_Name, '' From Cost Order By Cust_Name"), list);
    EXPECT_EQ(list, (QStringList{" ", "коваль", "Коваль", "Мороз"}));
    // A second column that holds text supplies the entry, so the numbers are listed; the query
    // above, with '' there, listed the names.
    dm.FillListFromQuery(
        QStringLiteral("Select Cust_Name, Cost_Number From Cost Where Cost_Number < '3' Order By Cost_Number"), list);
    EXPECT_EQ(list, (QStringList{"1", "2"}));

    list = QStringList{QStringLiteral("kept")};
    EXPECT_THROW(dm.FillListFromQuery(QStringLiteral("Select Nothing From Cost"), list), DatabaseError);
    EXPECT_EQ(list, QStringList{"kept"});
}

TEST_F(NamedAccess, OpenQuerySqlReadsAndNeverWrites)
{
    // Areas 30 and 10 pass, and descending order puts row 3 first, where the cursor stands after
    // opening.
    EXPECT_TRUE(
        dm.OpenQuerySQL(QStringLiteral("Select Cost_Number, Area From Cost Where Area > 5 Order by Area desc")));
    const QString query = QStringLiteral("DM4.QuerySQL");
    EXPECT_EQ(dm.DatasetRecordCount(query), 2);
    EXPECT_EQ(dm.GetDatasetValue(query, QStringLiteral("Cost_Number")), QVariant(QStringLiteral("3")));
    dm.NavigateDataset(query, Nav::Next);
    EXPECT_EQ(dm.GetDatasetValue(query, QStringLiteral("Area")), QVariant(10.0));

    // The filter goes off with a new statement; its text stays.
    dm.FilterDataset(query, QStringLiteral("Area > 20"));
    // The filter Area > 20 would leave one row, so a count of 3 proves it is off.
    dm.OpenQuerySQL(QStringLiteral("Select * From Cost"));
    EXPECT_EQ(dm.DatasetRecordCount(query), 3);
    EXPECT_EQ(dm.QuerySQL.filter(), QStringLiteral("Area > 20"));

    for (const char *sql :
         {"Delete From Cost", "Update Cost Set Area = 0", "Select 1; Delete From Cost", "Drop Table Cost"}) {
        EXPECT_THROW(dm.OpenQuerySQL(QString::fromLatin1(sql)), DatabaseError) << sql;
    }
    // Areas 10 and 30 still count; the Delete or the Update would have made this 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost WHERE Area > 0")).toInt(), 2);
}
