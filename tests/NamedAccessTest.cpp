/*
 * Exercises reading, moving, filtering, writing and querying datasets addressed by text names such
 * as DM4.TbCost, over a small set of Cost rows. Two fixtures build on each other: the first fills
 * Cost and holds the object under test, and the second adds linked rows and a snapshot of the
 * store. Calls go in through the named interface, and their effects are checked through it, on the
 * data module's own datasets, by plain SQL or through a second connection. The later tests concern
 * free SQL opened in QuerySQL: statements that would change something must raise an error and
 * leave the snapshot equal, while reads keep working.
 */
#include "data/NamedAccess.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SqlRows.h"

using namespace platform;
using Nav = NamedAccess::Navigation;

// The suites bear the names of what they test; in here the class tested is ::NamedAccess.
namespace named_access_test {

namespace {

// Within this namespace the plain name means this fixture, so the member below needs the leading
// :: to reach the class under test. GoogleTest builds a new fixture for each test, so the cursor,
// filter and edits of one test's objects do not carry over to the next.
class NamedAccess : public DataModuleFixture
{
protected:
    NamedAccess()
    {
        // The rows are chosen for the edge cases: 1 and 3 have names differing only in letter
        // case, and 2 has a NULL Area. Numeric conditions on Area can therefore match two rows at
        // most.
        sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cust_Name, Area) VALUES "
                           "('1', 'Коваль', 10), ('2', 'Мороз', NULL), ('3', 'коваль', 30)"));
        // The rows went in by SQL, past the dataset, so it has to read again before counts and
        // moves can see them.
        dm.TbCost.refresh();
    }

    ::NamedAccess named{dm};
};

} // namespace

TEST_F(NamedAccess, NamesResolveInAnyLetterCaseBehindTheirPrefix)
{
    for (const char *name : {"DM4.TbCost", "dm4.tbcost", "Dm4.TBCOST"})
        EXPECT_EQ(named.DatasetRecordCount(QString::fromLatin1(name)), 3) << name;
    // Matching is exact apart from letter case: the prefix is required, spaces are not trimmed,
    // and a field name after the dataset is not accepted. The expected 0 cannot be mistaken for a
    // found TbCost, which has 3 rows.
    for (const char *name : {"TbCost", "DM5.TbCost", "xdm4.TbCost", " DM4.TbCost", "DM4.TbCost ", "DM4.",
                             "DM4.TbCost.Cost_Number", "DM4.DbCost", "DM4.Nothing", "", "dm4tbcost"})
        EXPECT_EQ(named.DatasetRecordCount(QString::fromLatin1(name)), 0) << name;
    EXPECT_EQ(named.FindDataset(QStringLiteral("DM4.QuerySQL")), &dm.QuerySQL);

    // Defaults for unknown names: nothing raised, nothing done.
    const QString unknown = QStringLiteral("DM4.Nothing");
    EXPECT_FALSE(named.FilterDataset(unknown, QStringLiteral("Area > 1")));
    EXPECT_FALSE(named.NavigateDataset(unknown, Nav::Eof));
    EXPECT_EQ(named.GetDatasetValue(unknown, QStringLiteral("Area")), QVariant(false));
    EXPECT_FALSE(named.LocateDatasetRecord(unknown, QStringLiteral("Area"), 10));
    named.SetDatasetValue(unknown, QStringLiteral("Area"), 10);
}

TEST_F(NamedAccess, NavigatesAndReportsOnlyTheFlags)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    // The result answers only the Bof and Eof questions. A move gives false even when it succeeds,
    // so callers must ask for the flag separately.
    EXPECT_FALSE(named.NavigateDataset(cost, Nav::First));
    EXPECT_TRUE(named.NavigateDataset(cost, Nav::Bof));
    EXPECT_FALSE(named.NavigateDataset(cost, Nav::Next)); // moved, all the same false
    // Next has gone from row 1 to row 2, which proves the move that the false above does not
    // report. The field name is matched without letter case too.
    EXPECT_EQ(named.GetDatasetValue(cost, QStringLiteral("cost_number")), QVariant(QStringLiteral("2")));
    EXPECT_FALSE(named.NavigateDataset(cost, Nav::Eof));
    named.NavigateDataset(cost, Nav::Last);
    // Last alone sets the end flag, with no further Next. Prior then steps from row 3 to row 2,
    // not merely back onto the last row.
    EXPECT_TRUE(named.NavigateDataset(cost, Nav::Eof));
    named.NavigateDataset(cost, Nav::Prior);
    EXPECT_EQ(named.GetDatasetValue(cost, QStringLiteral("Cost_Number")), QVariant(QStringLiteral("2")));

    // An empty table is at its end at once.
    EXPECT_TRUE(named.NavigateDataset(QStringLiteral("DM4.TbService"), Nav::Eof));
    // A closed one raises the store's error, as any other use of it would.
    EXPECT_THROW(named.DatasetRecordCount(QStringLiteral("DM4.TbServiceList")), DatabaseError);
}

TEST_F(NamedAccess, ReadsFieldsAsNullFalseOrValue)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    named.LocateDatasetRecord(cost, QStringLiteral("Cost_Number"), QStringLiteral("2"));
    // A NULL in a known field comes back as a null variant, while an unknown field gives a real
    // false. The type is checked below because a null variant would also convert to false.
    EXPECT_TRUE(named.GetDatasetValue(cost, QStringLiteral("Area")).isNull());
    const QVariant missing = named.GetDatasetValue(cost, QStringLiteral("Nothing"));
    EXPECT_EQ(missing.typeId(), QMetaType::Bool);
    EXPECT_FALSE(missing.toBool());
    EXPECT_EQ(named.GetDatasetValue(cost, QStringLiteral("Sum")), QVariant(0.0));
}

TEST_F(NamedAccess, LocatesWholeValuesWithoutLetterCase)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    // Rows 1 and 3 both match without letter case, and the cursor lands on the first of them, row
    // 1.
    EXPECT_TRUE(named.LocateDatasetRecord(cost, QStringLiteral("Cust_Name"), QStringLiteral("КОВАЛЬ")));
    EXPECT_EQ(named.GetDatasetValue(cost, QStringLiteral("Cost_Number")), QVariant(QStringLiteral("1")));
    // The beginning of a name is not enough for a match. An unknown field below gives false as
    // well, instead of raising an error.
    EXPECT_FALSE(named.LocateDatasetRecord(cost, QStringLiteral("Cust_Name"), QStringLiteral("Ков")));
    EXPECT_FALSE(named.LocateDatasetRecord(cost, QStringLiteral("Nothing"), 1));
    EXPECT_TRUE(named.LocateDatasetRecord(cost, QStringLiteral("Area"), 30));
    EXPECT_EQ(named.GetDatasetValue(cost, QStringLiteral("Cost_Number")), QVariant(QStringLiteral("3")));
}

TEST_F(NamedAccess, FiltersSwitchWithTheirText)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    // False here does not mean that the filter failed: it is on afterwards, and 2 rows remain,
    // with Areas 10 and 30. The NULL Area of row 2 does not satisfy the comparison.
    EXPECT_FALSE(named.FilterDataset(cost, QStringLiteral("Area >= 10")));
    EXPECT_TRUE(dm.TbCost.isFiltered());
    EXPECT_EQ(named.DatasetRecordCount(cost), 2);

    // A malformed expression raises an error and the earlier filter stays in force, so the count
    // is still 2 and not 3.
    EXPECT_THROW(named.FilterDataset(cost, QStringLiteral("Area >>")), DatabaseError);
    EXPECT_EQ(dm.TbCost.filter(), QStringLiteral("Area >= 10")); // left as it was
    EXPECT_EQ(named.DatasetRecordCount(cost), 2);

    // Text of spaces alone counts as no filter: it switches filtering off and all 3 rows return.
    EXPECT_FALSE(named.FilterDataset(cost, QStringLiteral("   ")));
    EXPECT_FALSE(dm.TbCost.isFiltered());
    EXPECT_EQ(named.DatasetRecordCount(cost), 3);
}

TEST_F(NamedAccess, WritesGoStraightToTheFile)
{
    const QString cost = QStringLiteral("DM4.TbCost");
    named.LocateDatasetRecord(cost, QStringLiteral("Cost_Number"), QStringLiteral("2"));
    // One call does the whole edit and post. The value is then looked for in the dataset, in Sum,
    // which follows Sum_Full here, and by SQL in the store itself; the Browse state shows that no
    // edit is left pending.
    named.SetDatasetValue(cost, QStringLiteral("sum_full"), 1234.5);
    EXPECT_EQ(named.GetDatasetValue(cost, QStringLiteral("Sum_Full")), QVariant(1234.5));
    EXPECT_EQ(named.GetDatasetValue(cost, QStringLiteral("Sum")), QVariant(1234.5));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sum_Full FROM Cost WHERE Cost_Number = '2'")).toDouble(), 1234.5);
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);

    // A value the field refuses leaves the row and the file as they were.
    EXPECT_THROW(named.SetDatasetValue(cost, QStringLiteral("Area"), QStringLiteral("багато")), ConversionError);
    // The conversion error must not leave the dataset in an edit state, or a later move or post
    // could meet a half-made change.
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Area FROM Cost WHERE Cost_Number = '2'")).isNull());
    // Writing to an unknown field is silently ignored, unlike a bad value for a known one, which
    // throws.
    named.SetDatasetValue(cost, QStringLiteral("Nothing"), 1);
}

TEST_F(NamedAccess, FillsListsOnlyFromSeveralRows)
{
    QStringList list{QStringLiteral("was")};
    // A query with a single row empties the list instead of adding that row, and the old entry is
    // gone as well. QuerySQL is closed again after the call.
    named.FillListFromQuery(QStringLiteral("Select Cust_Name, '' From Cost Where Cost_Number = '1'"), list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(dm.QuerySQL.isActive());

    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cust_Name) VALUES ('4', ''), ('5', ' ')"));
    named.FillListFromQuery(QStringLiteral("Select Cust_Name, '' From Cost Order By Cust_Name"), list);
    // Names that differ only in letter case both stay, in the order the query returned them.
    EXPECT_EQ(list, (QStringList{" ", "коваль", "Коваль", "Мороз"}));
    named.FillListFromQuery(
        QStringLiteral("Select Cust_Name, Cost_Number From Cost Where Cost_Number < '3' Order By Cost_Number"), list);
    // The two rows yield their Cost_Number, the second column, and not the names in the first. Two
    // rows are already enough to fill the list, and its earlier contents are replaced.
    EXPECT_EQ(list, (QStringList{"1", "2"}));

    list = QStringList{QStringLiteral("kept")};
    EXPECT_THROW(named.FillListFromQuery(QStringLiteral("Select Nothing From Cost"), list), DatabaseError);
    // The list is touched only once the query has worked, so a failing one leaves the caller's
    // entries in place.
    EXPECT_EQ(list, QStringList{"kept"});
}

TEST_F(NamedAccess, OpenQuerySqlReadsAndNeverWrites)
{
    // Areas 30 and 10 pass the condition and come in descending order, so row 3 is first and Next
    // reaches Area 10.
    EXPECT_TRUE(
        named.OpenQuerySQL(QStringLiteral("Select Cost_Number, Area From Cost Where Area > 5 Order by Area desc")));
    const QString query = QStringLiteral("DM4.QuerySQL");
    EXPECT_EQ(named.DatasetRecordCount(query), 2);
    EXPECT_EQ(named.GetDatasetValue(query, QStringLiteral("Cost_Number")), QVariant(QStringLiteral("3")));
    named.NavigateDataset(query, Nav::Next);
    EXPECT_EQ(named.GetDatasetValue(query, QStringLiteral("Area")), QVariant(10.0));

    // The filter goes off with a new statement; its text stays.
    named.FilterDataset(query, QStringLiteral("Area > 20"));
    named.OpenQuerySQL(QStringLiteral("Select * From Cost"));
    // With the filter still on, only the row with Area 30 would be counted. The full 3 shows that
    // it went off, although its text is kept.
    EXPECT_EQ(named.DatasetRecordCount(query), 3);
    EXPECT_EQ(dm.QuerySQL.filter(), QStringLiteral("Area > 20"));

    for (const char *sql :
         {"Delete From Cost", "Update Cost Set Area = 0", "Select 1; Delete From Cost", "Drop Table Cost"}) {
        EXPECT_THROW(named.OpenQuerySQL(QString::fromLatin1(sql)), DatabaseError) << sql;
    }
    // Rows 1 and 3 still have a positive Area, so neither a delete nor the update to 0 took
    // effect, including the delete placed after a harmless Select.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost WHERE Area > 0")).toInt(), 2);
}

namespace {

// A template's query that would change the register, or the session it runs on.
struct Hostile
{
    // The two flags tell which kind of store the statement is tried on, since several use syntax
    // or functions that only one of them has.
    const char *sql;
    bool inFile;
    bool onServer;
};

const Hostile kHostile[] = {
    {"Delete From CostParam Returning ID_CostParam", true, true},
    {"Update Cost Set Area = 0 Returning ID_Cost", true, true},
    {"Insert Into Cost (Cost_Number) Values ('9') Returning ID_Cost", true, true},
    {"With d As (Delete From CostValue Returning 1) Select Count(*) From d", false, true},
    {"With d As (Update Cost Set Area = 0 Returning 1) Select Count(*) From d", false, true},
    {"Select setval('cost_id_cost_seq', 1)", false, true},
    {"Select nextval('cost_id_cost_seq')", false, true},
    {"Select * From Cost For Update", false, true},
    {"Attach Database ':memory:' As other", true, false},
    {"Pragma journal_mode = delete", true, false},
    {"Pragma query_only = 1", true, false},
    {"Pragma busy_timeout = 0", true, false},
    {"Begin", true, false},
    {"Create Temp Table copied As Select * From Cost", true, false},
};

// Derives from the fixture above, so its three Cost rows are already there when this constructor
// runs.
class TemplateQuery : public NamedAccess
{
protected:
    TemplateQuery()
    {
        // The link row goes in first because the parameters and values refer to it by key 1. The
        // counts become Cost 3, CostLnk 1, CostParam 2 and CostValue 3.
        sql(QStringLiteral("INSERT INTO CostLnk (ID_Cost) VALUES (1)"));
        sql(QStringLiteral("INSERT INTO CostParam (ID_CostLnk, Number) VALUES (1, 1), (1, 2)"));
        sql(QStringLiteral("INSERT INTO CostValue (ID_CostLnk, ID_TypeValue) VALUES (1, 1), (1, 2), (1, 3)"));
    }

    // What a refused statement must leave as it was: the rows, the key the next estimate gets,
    // and the session's settings.
    QStringList state()
    {
        QStringList rows;
        for (const char *table : {"Cost", "CostLnk", "CostParam", "CostValue"}) {
            rows << QStringLiteral("%1: %2")
                        .arg(QLatin1String(table))
                        .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt());
        }
        // Row counts cannot show a moved key counter: nextval adds no row, and a sequence keeps
        // its new position even when the transaction is rolled back.
        rows << QStringLiteral("Cost key: %1")
                    .arg(dm.database().connection().storeKeyCounter(QStringLiteral("Cost"), QStringLiteral("ID_Cost")));
        // Each store is asked in its own terms. For the file, the database list reveals an
        // attached database and sqlite_temp_master a temporary table; temp is left out because
        // SQLite may list it merely once it has been used.
        const QStringList settings = test_store::onServer()
            ? QStringList{"SHOW transaction_read_only", "SHOW search_path", "SHOW default_transaction_read_only"}
            : QStringList{"PRAGMA journal_mode", "PRAGMA query_only", "PRAGMA busy_timeout",
                          "SELECT group_concat(name) FROM pragma_database_list WHERE name <> 'temp'",
                          "SELECT COUNT(*) FROM sqlite_temp_master"};
        for (const QString &setting : settings)
            rows << setting + QStringLiteral(": ") + scalar(setting).toString();
        return rows;
    }
};

} // namespace

TEST_F(TemplateQuery, RefusesEveryStatementThatWouldChangeAnything)
{
    const QStringList before = state();
    for (const Hostile &h : kHostile) {
        if (!(test_store::onServer() ? h.onServer : h.inFile))
            continue;
        // A plain try lets the message be checked: its opening shows that the statement was
        // refused as not being a read, and did not fail for some other reason such as a syntax
        // error.
        try {
            named.OpenQuerySQL(QString::fromLatin1(h.sql));
            ADD_FAILURE() << "ran: " << h.sql;
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Запит шаблону може лише читати дані: ")))
                << e.message().toStdString();
        }
        EXPECT_FALSE(dm.QuerySQL.isActive()) << h.sql;
        // Compared after each statement, so the first difference is reported beside the SQL that
        // caused it.
        EXPECT_EQ(state(), before) << h.sql;
    }

    // The program writes as before, and what it writes is committed: no transaction of the
    // refused statements stays open.
    dm.TbCost.append();
    dm.TbCost.post();
    // A second connection sees only committed rows, so 4, the three rows and the one just posted,
    // proves that the post did not end up inside a transaction left open.
    Database other(store, dm.database().schema());
    EXPECT_EQ(sqlRows(other.connection(), QStringLiteral("SELECT COUNT(*) FROM Cost")), QStringList{"4"});
}

TEST_F(TemplateQuery, ReadsAsBefore)
{
    // Each query is paired with its first field as text. For the fifth, the one row with a NULL
    // Area gives Coalesce(NULL, 0) + 1 = 1; the recursive one counts from 1 up to 4.
    const std::pair<const char *, const char *> reads[] = {
        {"Select Count(*) From CostValue", "3"},
        {"Select Cust_Name From Cost Where Area > 20", "коваль"},
        {"With big As (Select * From Cost Where Area > 5) Select Count(*) From big", "2"},
        {"With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 4) Select Max(i) From n", "4"},
        {"Select Coalesce(Max(Area), 0) + Count(*) From Cost Where Area Is Null", "1"},
        {"Select Count(*) From Cost c Join CostLnk l On l.ID_Cost = c.ID_Cost", "1"},
    };
    for (const auto &[sql, value] : reads) {
        // A fatal check, because reading field 0 below needs an open dataset.
        ASSERT_TRUE(named.OpenQuerySQL(QString::fromUtf8(sql))) << sql;
        EXPECT_EQ(dm.QuerySQL.field(0).asString(), QString::fromUtf8(value)) << sql;
        // Read again, as a filter or a refresh of the report's dataset does.
        dm.QuerySQL.refresh();
        EXPECT_EQ(dm.QuerySQL.field(0).asString(), QString::fromUtf8(value)) << sql;
    }

    // The record rules' own statements in QuerySQL read as before: the next estimate's number
    // is proposed from the last one.
    dm.TbCost.append();
    // The highest existing number is 3, so the new record is offered 4 before it is posted.
    EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(), QStringLiteral("4"));
    dm.TbCost.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 4);
}

// On the server a report may run inside the program's own transaction: the refusal and the
// reads leave it going, its writes before and after kept.
TEST_F(TemplateQuery, InsideTheProgramsStepLeavesItsWrites)
{
    Connection &c = dm.database().connection();
    // The count inside the step is 4, the three rows and '7', so the query sees the step's own
    // uncommitted insert. With '8' the other connection finds 5 after the step, and both CostParam
    // rows are still there.
    platform::inOneStep(c, [&] {
        c.execute(QStringLiteral("INSERT INTO Cost (Cost_Number) VALUES ('7')"));
        EXPECT_THROW(named.OpenQuerySQL(QStringLiteral("Delete From CostParam Returning ID_CostParam")), DatabaseError);
        // A fatal failure here leaves only the lambda, not the test, so the checks after the step
        // would still run.
        ASSERT_TRUE(named.OpenQuerySQL(QStringLiteral("Select Count(*) From Cost")));
        EXPECT_EQ(dm.QuerySQL.field(0).asInteger(), 4);
        c.execute(QStringLiteral("INSERT INTO Cost (Cost_Number) VALUES ('8')"));
    });
    Database other(store, dm.database().schema());
    EXPECT_EQ(sqlRows(other.connection(), QStringLiteral("SELECT COUNT(*) FROM Cost")), QStringList{"5"});
    EXPECT_EQ(sqlRows(other.connection(), QStringLiteral("SELECT COUNT(*) FROM CostParam")), QStringList{"2"});
}

// What the server lets a read-only transaction do, a setting for the session or a large object,
// goes with it.
TEST_F(TemplateQuery, LeavesTheSessionAsItWas)
{
    if (!test_store::onServer())
        GTEST_SKIP() << "the file's store has no such statements";
    const QString objects = QStringLiteral("SELECT COUNT(*) FROM pg_largeobject_metadata");
    // Large objects are not part of state(), so their count is added to the snapshot by hand, here
    // and after each statement.
    const QStringList before = state() << scalar(objects).toString();
    for (const char *sql : {"Select set_config('search_path', 'pg_catalog', false)", "Select lo_create(0)"}) {
        // These statements are accepted, not refused: the call returns true and only their lasting
        // effect is undone. The false given to set_config asks for the whole session, so without
        // that undoing the new search_path would persist.
        ASSERT_TRUE(named.OpenQuerySQL(QString::fromLatin1(sql))) << sql;
        EXPECT_EQ(state() << scalar(objects).toString(), before) << sql;
    }
    // Cost is named without a schema, so this read also depends on search_path being what it was.
    EXPECT_TRUE(named.OpenQuerySQL(QStringLiteral("Select * From Cost")));
}

} // namespace named_access_test
