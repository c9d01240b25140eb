#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Locale.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <utility>

using namespace platform;

namespace {

// DbFixture is a base class, so db exists before the tables below are built on it. The tests
// differ mainly in which rows they add and where they leave the parent cursor, since that decides
// what children shows.
class DatasetTest : public ::testing::Test, protected DbFixture
{
protected:
    // The file names carry an extension and their own letter case, while the SQL in the tests says
    // Parent and Child; both must reach the same tables. The child index starts with the link
    // field, so within one parent the rows run by Number.
    DatasetTest()
        : parents(*db, QStringLiteral("TbParent"), QStringLiteral("parent.DB"), QStringLiteral("Name"))
        , parentSource(QStringLiteral("DbParent"), parents)
        , children(*db, QStringLiteral("TbChild"), QStringLiteral("Child.db"), QStringLiteral("ID_Parent;Number"))
    {
        children.setMasterSource(&parentSource, {QStringLiteral("ID_Parent")});
    }

    // An area of 0 means not set: the column stays NULL, which the tests on empty numbers and
    // filters can tell from a stored value. The new row is current afterwards.
    void addParent(const char *name, double area = 0)
    {
        parents.append();
        parents.fieldByName(QStringLiteral("Name")).setValue(QString::fromUtf8(name));
        if (area != 0)
            parents.fieldByName(QStringLiteral("Area")).setValue(area);
        parents.post();
    }

    // ID_Parent is left to the master link, so parents must stand on the intended row before the
    // call.
    void addChild(int number)
    {
        children.append();
        children.fieldByName(QStringLiteral("Number")).setValue(number);
        children.post();
    }

    // Reads rows by index and does not move the cursor, so a test can check the order and then
    // still ask which row is current.
    QStringList names(Dataset &d)
    {
        QStringList list;
        for (int i = 0; i < d.rowCount(); ++i)
            list << d.rowValue(i, d.fieldByName(QStringLiteral("Name")).index()).toString();
        return list;
    }

    QString current(Dataset &d) { return d.fieldByName(QStringLiteral("Name")).asString(); }

    // Order matters: the source refers to parents and children refers to the source, so each is
    // built after what it uses and destroyed before it.
    Table parents;
    DataSource parentSource;
    Table children;
};

} // namespace

TEST_F(DatasetTest, MovesWithTheEngineFlags)
{
    parents.open();
    EXPECT_TRUE(parents.bof());
    EXPECT_TRUE(parents.eof());
    EXPECT_EQ(parents.recordCount(), 0);
    EXPECT_EQ(parents.recNo(), -1);
    EXPECT_TRUE(parents.fieldByName(QStringLiteral("Name")).value().isNull());

    // Added out of order on purpose; the index on Name has to sort them.
    for (const char *n : {"b", "c", "a"})
        addParent(n);
    EXPECT_EQ(names(parents), (QStringList{"a", "b", "c"}));

    // The flags record how the cursor got there, not just where it stands. first() sets bof and
    // last() sets eof at once, while next() and prior() set a flag when they find no further row
    // and clear the opposite one when they move.
    parents.first();
    EXPECT_TRUE(parents.bof());
    EXPECT_FALSE(parents.eof());
    parents.next();
    EXPECT_FALSE(parents.bof());
    EXPECT_EQ(current(parents), "b");
    parents.next();
    parents.next(); // past the last row: only the flag moves
    EXPECT_TRUE(parents.eof());
    EXPECT_EQ(current(parents), "c");
    parents.prior();
    EXPECT_FALSE(parents.eof());
    EXPECT_EQ(current(parents), "b");
    parents.last();
    EXPECT_TRUE(parents.eof());
    parents.first();
    parents.prior();
    EXPECT_TRUE(parents.bof());
    EXPECT_EQ(current(parents), "a");

    // The usual walk visits every row once.
    QStringList walked;
    // Works because eof is still false when next() lands on the last row. Were it set on arrival,
    // "c" would be left out of the walk.
    for (parents.first(); !parents.eof(); parents.next())
        walked << current(parents);
    EXPECT_EQ(walked, (QStringList{"a", "b", "c"}));
}

TEST_F(DatasetTest, PostsAreInTheFileAndSortedIntoPlace)
{
    parents.open();
    addParent("m", 1.5);
    addParent("z");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parent")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Area FROM Parent WHERE Name = 'm'")).toDouble(), 1.5);
    // Store-assigned keys count up and are read-only.
    EXPECT_EQ(parents.fieldByName(QStringLiteral("ID_Parent")).asInteger(), 2);
    // The key is refused but the dataset stays in edit state, so the rename below goes on in the
    // same edit. The row being renamed is "z", added last and therefore current with key 2.
    parents.edit();
    EXPECT_THROW(parents.fieldByName(QStringLiteral("ID_Parent")).setValue(7), DatabaseError);

    // A renamed row moves to its place in the index and stays current.
    parents.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("a"));
    parents.post();
    EXPECT_EQ(names(parents), (QStringList{"a", "m"}));
    EXPECT_EQ(parents.recNo(), 0);
    EXPECT_EQ(current(parents), "a");

    // Empty texts and empty numbers read as "" and 0.
    parents.append();
    // In Qt a null QString equals an empty one, so the check below holds whether the store kept
    // NULL or an empty text.
    parents.fieldByName(QStringLiteral("Name")).setValue(QString());
    parents.post();
    const Field &area = parents.fieldByName(QStringLiteral("Area"));
    EXPECT_TRUE(area.isNull());
    EXPECT_EQ(area.asFloat(), 0.0);
    EXPECT_EQ(parents.fieldByName(QStringLiteral("Name")).asString(), QString());
}

TEST_F(DatasetTest, EditCancelAndInsertOnAnEmptySet)
{
    parents.open();
    parents.edit(); // nothing to edit: a new row
    EXPECT_EQ(parents.state(), Dataset::State::Insert);
    parents.cancel();
    EXPECT_EQ(parents.rowCount(), 0);
    EXPECT_TRUE(parents.eof());

    addParent("a", 2);
    parents.edit();
    parents.fieldByName(QStringLiteral("Area")).setValue(9);
    parents.cancel();
    EXPECT_EQ(parents.fieldByName(QStringLiteral("Area")).asFloat(), 2.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Area FROM Parent")).toDouble(), 2.0);

    // Moving away posts a changed row and drops an untouched new one.
    parents.edit();
    parents.fieldByName(QStringLiteral("Area")).setValue(3);
    parents.first();
    EXPECT_EQ(parents.state(), Dataset::State::Browse);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Area FROM Parent")).toDouble(), 3.0);
    // If the untouched row had been posted instead of dropped, the count would be 2.
    parents.append();
    parents.first();
    EXPECT_EQ(parents.recordCount(), 1);
}

TEST_F(DatasetTest, DeleteLeavesTheCursorOnTheFollowingRow)
{
    parents.open();
    for (const char *n : {"a", "b", "c"})
        addParent(n);
    parents.first();
    parents.next();
    // Deletes "b" from a, b, c. The next delete takes "c", which has no successor, so the cursor
    // falls back to "a"; an empty set refuses a further delete.
    parents.deleteRecord();
    EXPECT_EQ(current(parents), "c");
    parents.deleteRecord(); // the last one: back to the previous
    EXPECT_EQ(current(parents), "a");
    parents.deleteRecord();
    EXPECT_TRUE(parents.isEmpty());
    EXPECT_TRUE(parents.bof() && parents.eof());
    EXPECT_THROW(parents.deleteRecord(), DatabaseError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parent")).toInt(), 0);
}

TEST_F(DatasetTest, EventsRunInOrderAndCanRefuse)
{
    parents.open();
    QStringList events;
    parents.beforeInsert = [&](Dataset &) { events << "beforeInsert"; };
    parents.onNewRecord = [&](Dataset &d) {
        events << "newRecord";
        d.fieldByName(QStringLiteral("Area")).setValue(5);
    };
    parents.beforePost = [&](Dataset &) { events << "beforePost"; };
    parents.afterPost = [&](Dataset &) { events << "afterPost"; };
    // A handler refuses an action by throwing. The exception reaches the caller of deleteRecord()
    // and the row stays, in the view as well.
    parents.beforeDelete = [&](Dataset &) {
        events << "beforeDelete";
        throw DatabaseError(QStringLiteral("не можна"));
    };
    parents.append();
    EXPECT_EQ(parents.fieldByName(QStringLiteral("Area")).asFloat(), 5.0);
    EXPECT_FALSE(parents.isModified()); // defaults are not the user's change
    parents.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("a"));
    parents.post();
    EXPECT_THROW(parents.deleteRecord(), DatabaseError);
    EXPECT_EQ(events, (QStringList{"beforeInsert", "newRecord", "beforePost", "afterPost", "beforeDelete"}));
    EXPECT_EQ(parents.recordCount(), 1);

    // A failing new-record rule cancels the insert.
    parents.onNewRecord = [](Dataset &) { throw DatabaseError(QStringLiteral("ні")); };
    EXPECT_THROW(parents.append(), DatabaseError);
    // The half-made row must be gone and the state back to Browse, or the next move would try to
    // post it.
    EXPECT_EQ(parents.state(), Dataset::State::Browse);
    EXPECT_EQ(parents.rowCount(), 1);
}

TEST_F(DatasetTest, BadValuesAreRefusedNamingTheField)
{
    // With a comma as separator, "12.5" is refused as a real number and "12,5" is accepted further
    // down.
    setDecimalSeparator(QLatin1Char(','));
    parents.open();
    addParent("a");
    parents.edit();
    // The verdict is a piece of the expected message, so each case also proves that the value was
    // refused for the right reason and not merely refused.
    struct Case
    {
        const char *field;
        QVariant value;
        const char *verdict;
    };
    // The long name has 14 characters. "2,5" is a good real number but no integer. Both oversized
    // values lie above 2147483647, the largest 32-bit integer, one given as a double and one as
    // text. The last date has a valid form but names a day that does not exist.
    const Case cases[] = {
        {"Name", QStringLiteral("занадто довгий"), "довший за"},
        {"Area", QStringLiteral("12.5"), "не є дійсним числом"},
        {"Area", QStringLiteral("abc"), "не є дійсним числом"},
        {"ID_Up", QStringLiteral("2,5"), "не є цілим числом"},
        {"ID_Up", 1e12, "завелике число"},
        {"ID_Up", QStringLiteral("99999999999"), "завелике число"},
        {"Day", QStringLiteral("31.02.2020"), "не є датою"},
    };
    for (const Case &c : cases) {
        // A plain try block rather than EXPECT_THROW, because the message is checked too: it has
        // to name the field, the verdict and the dataset.
        try {
            parents.fieldByName(QString::fromLatin1(c.field)).setValue(c.value);
            ADD_FAILURE() << "accepted " << c.field;
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.field))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.verdict))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("TbParent"))) << e.what();
        }
    }
    // Seven refusals in a row have neither ended the edit nor marked the row as changed.
    EXPECT_EQ(parents.state(), Dataset::State::Edit);
    EXPECT_FALSE(parents.isModified());
    parents.fieldByName(QStringLiteral("Area")).setValue(QStringLiteral("12,5"));
    // A blank text is accepted for a date, unlike the impossible day above.
    parents.fieldByName(QStringLiteral("Day")).setValue(QStringLiteral(" "));
    parents.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Area FROM Parent")).toDouble(), 12.5);

    parents.close();
    EXPECT_THROW(parents.post(), DatabaseError);
    EXPECT_THROW(parents.append(), DatabaseError);
    EXPECT_THROW(parents.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("x")), DatabaseError);
}

TEST_F(DatasetTest, LocateComparesWholeValuesWithoutCase)
{
    parents.open();
    // Cyrillic names show that letter case is ignored beyond ASCII, and "Коваль" being the start
    // of "Ковальчук" shows that a partial match does not count.
    for (const char *n : {"Коваль", "Ковальчук", "Мороз"})
        addParent(n);
    parents.first();
    EXPECT_TRUE(parents.locate(QStringLiteral("Name"), QStringLiteral("МОРОЗ")));
    EXPECT_EQ(current(parents), "Мороз");
    // A failed search returns false and leaves the cursor alone. An unknown field is an error
    // instead and throws, as the last check shows.
    EXPECT_FALSE(parents.locate(QStringLiteral("Name"), QStringLiteral("Ковал")));
    EXPECT_EQ(current(parents), "Мороз");
    EXPECT_TRUE(parents.locate(QStringLiteral("Name"), QStringLiteral("коваль")));
    EXPECT_EQ(current(parents), "Коваль");
    // Text is compared with an integer key here: "2" finds the second row added.
    EXPECT_TRUE(parents.locate(QStringLiteral("ID_Parent"), QStringLiteral("2")));
    EXPECT_EQ(current(parents), "Ковальчук");
    EXPECT_THROW(parents.locate(QStringLiteral("Nothing"), 1), DatabaseError);
}

TEST_F(DatasetTest, FiltersHideRowsAndRefuseNonsense)
{
    parents.open();
    addParent("a");
    parents.append();
    parents.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("b"));
    parents.fieldByName(QStringLiteral("ID_Up")).setValue(1);
    parents.post();

    // In the filter language "= Null" finds empty fields, whereas in SQL a comparison with NULL is
    // not true for any row. Once filtering is on, a new filter text takes effect at once.
    parents.setFilter(QStringLiteral("ID_Up = Null"));
    parents.setFiltered(true);
    EXPECT_EQ(names(parents), QStringList{"a"});
    parents.setFilter(QStringLiteral("ID_Up <> Null"));
    EXPECT_EQ(names(parents), QStringList{"b"});

    // A row that stops meeting the filter leaves the view on post, not the file.
    parents.edit();
    parents.fieldByName(QStringLiteral("ID_Up")).clear();
    parents.post();
    EXPECT_TRUE(parents.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parent")).toInt(), 2);

    // The message must quote the refused text, and the previous filter has to stay in force rather
    // than be lost or half replaced.
    try {
        parents.setFilter(QStringLiteral("ID_Up = = 3"));
        ADD_FAILURE() << "accepted";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ID_Up = = 3"))) << e.what();
    }
    EXPECT_EQ(parents.filter(), QStringLiteral("ID_Up <> Null"));
    parents.setFiltered(false);
    EXPECT_EQ(parents.recordCount(), 2);
}

TEST_F(DatasetTest, DetailsFollowTheirMaster)
{
    parents.open();
    children.open();
    EXPECT_TRUE(children.isEmpty()); // the master has no row

    addParent("a");
    addParent("b");
    // A row added through the detail gets the master's key before its new-record rule.
    QVariant linkSeen;
    // The handler copies the link field at the moment it runs. The parent is "b", key 2, so a
    // value of 2 proves the key was filled in before the handler was called.
    children.onNewRecord = [&](Dataset &d) { linkSeen = d.fieldByName(QStringLiteral("ID_Parent")).value(); };
    addChild(2);
    addChild(1);
    EXPECT_EQ(linkSeen, QVariant(2));
    EXPECT_EQ(children.recordCount(), 2);
    EXPECT_EQ(children.fieldByName(QStringLiteral("Number")).asInteger(), 1); // sorted into place

    // Parent "a" has no children until row 7 is added under it; "b" must still show its own two
    // afterwards.
    parents.first();
    EXPECT_TRUE(children.isEmpty());
    addChild(7);
    parents.last();
    EXPECT_EQ(children.recordCount(), 2);

    // A new master row has no key yet, so no details.
    parents.append();
    EXPECT_TRUE(children.isEmpty());
    parents.cancel();
    EXPECT_EQ(children.recordCount(), 2);

    parents.close();
    EXPECT_TRUE(children.isEmpty());

    // Pointed at another master while open, a detail shows that master's range at once.
    Table others(*db, QStringLiteral("TbOthers"), QStringLiteral("parent.DB"), QStringLiteral("Name"));
    DataSource otherSource(QStringLiteral("DbOthers"), others);
    others.open();
    // Puts the new master on "b", key 2, so the switch has a range of two rows to show.
    others.last();
    children.setMasterSource(&otherSource, {QStringLiteral("ID_Parent")});
    EXPECT_EQ(children.recordCount(), 2);
}

// A detail whose range cannot be read shows nothing, down its own details, until a read
// succeeds: what it showed belongs to the row its master left. A row written through a detail
// belongs to its master's current row, or it is not written.
TEST_F(DatasetTest, DetailsOfARangeThatCouldNotBeReadShowNothing)
{
    // Parents whose ID_Up names a child: the children's own details.
    DataSource childSource(QStringLiteral("DbChild"), children);
    Table below(*db, QStringLiteral("TbBelow"), QStringLiteral("parent.DB"), QStringLiteral("ID_Up"));
    below.setMasterSource(&childSource, {QStringLiteral("ID_Child")});
    parents.open();
    children.open();
    below.open();

    // No parent is current: a child would belong to none.
    children.append();
    children.fieldByName(QStringLiteral("Number")).setValue(1);
    EXPECT_THROW(children.post(), DatabaseError);
    EXPECT_FALSE(children.isEditing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Child")).toInt(), 0);

    addParent("a");
    addChild(1);
    addParent("b");
    addChild(1);
    parents.first();
    db->connection().execute(QStringLiteral("UPDATE Parent SET ID_Up = %1 WHERE Name = 'b'")
                                 .arg(children.fieldByName(QStringLiteral("ID_Child")).asInteger()));
    below.refresh();
    ASSERT_EQ(children.recordCount(), 1);
    ASSERT_EQ(names(below), QStringList{"b"});

    // The children's table out of reach for a while, as a server gone away would leave it.
    db->connection().execute(QStringLiteral("ALTER TABLE Child RENAME TO Aside"));
    EXPECT_THROW(parents.next(), DatabaseError);
    EXPECT_EQ(current(parents), "b");
    EXPECT_TRUE(children.isEmpty());
    EXPECT_TRUE(below.isEmpty());
    // Typed into the emptied detail, nothing goes anywhere.
    below.edit();
    below.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("c"));
    EXPECT_THROW(below.post(), DatabaseError);
    db->connection().execute(QStringLiteral("ALTER TABLE Aside RENAME TO Child"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parent")).toInt(), 2);

    parents.first();
    EXPECT_EQ(children.recordCount(), 1);
    EXPECT_EQ(names(below), QStringList{"b"});
}

// A filter that shows other rows moves the details with the row that is current now, also when
// it stands where the row before it stood, and when no row is left.
TEST_F(DatasetTest, AMasterFilteredFollowsWithItsDetails)
{
    parents.open();
    children.open();
    addParent("a");
    addChild(1);
    addParent("b");
    addChild(1);
    addChild(2);
    parents.first();
    ASSERT_EQ(children.recordCount(), 1);
    parents.setFilter(QStringLiteral("Name = 'b'"));
    parents.setFiltered(true);
    EXPECT_EQ(current(parents), "b");
    EXPECT_EQ(children.recordCount(), 2);
    parents.setFilter(QStringLiteral("Name = 'c'"));
    EXPECT_TRUE(parents.isEmpty());
    EXPECT_TRUE(children.isEmpty());
    parents.setFiltered(false);
    EXPECT_EQ(current(parents), "a");
    EXPECT_EQ(children.recordCount(), 1);
}

TEST_F(DatasetTest, RefreshKeepsTheRowAndSeesOtherWriters)
{
    parents.open();
    for (const char *n : {"a", "b", "c"})
        addParent(n);
    parents.locate(QStringLiteral("Name"), QStringLiteral("b"));
    parents.edit();
    // Left unposted on purpose: refresh() must write it before it reads again, which the check on
    // Area 4 confirms.
    parents.fieldByName(QStringLiteral("Area")).setValue(4);

    {
        // A second Database on the same file plays the other writer. Its row '0' sorts ahead of
        // "a", so "b" shifts from index 1 to 2 and has to be found again by its identity, not by
        // its position.
        Database other(path, parentChildSchema());
        other.connection().execute(QStringLiteral("INSERT INTO Parent (Name) VALUES ('0')"));
    }
    parents.refresh();
    EXPECT_EQ(parents.state(), Dataset::State::Browse);
    EXPECT_EQ(names(parents), (QStringList{"0", "a", "b", "c"}));
    EXPECT_EQ(current(parents), "b");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Area FROM Parent WHERE Name = 'b'")).toDouble(), 4.0);

    // A row removed elsewhere cannot be written back as if nothing happened: not after the
    // edit began, and no edit begins on it.
    parents.edit();
    parents.fieldByName(QStringLiteral("Area")).setValue(5);
    {
        Database other(path, parentChildSchema());
        other.connection().execute(QStringLiteral("DELETE FROM Parent WHERE Name = 'b'"));
    }
    // The failed post leaves the edit open, so cancel() follows. "b" is then still shown from the
    // copy read earlier; only the next edit() looks for it in the store, refuses, and drops it
    // from the view.
    EXPECT_THROW(parents.post(), DatabaseError);
    parents.cancel();
    EXPECT_EQ(current(parents), "b");
    EXPECT_THROW(parents.edit(), DatabaseError);
    EXPECT_EQ(parents.state(), Dataset::State::Browse);
    EXPECT_EQ(names(parents), (QStringList{"0", "a", "c"}));
}

TEST_F(DatasetTest, CalculatedFieldsAreFilledOnRead)
{
    parents.addCalculatedField(QStringLiteral("Double"), FieldType::Float);
    int calls = 0;
    // The calculated field can be written inside this handler only; the same setValue() from
    // outside throws, even in edit state.
    parents.onCalcFields = [&](Dataset &d) {
        ++calls;
        d.fieldByName(QStringLiteral("Double")).setValue(d.fieldByName(QStringLiteral("Area")).asFloat() * 2);
    };
    parents.open();
    addParent("a", 1.5);
    EXPECT_EQ(parents.fieldByName(QStringLiteral("Double")).asFloat(), 3.0);
    parents.edit();
    // The change is not posted yet, but the calculated value follows it: 4 gives 8.
    parents.fieldByName(QStringLiteral("Area")).setValue(4);
    EXPECT_EQ(parents.fieldByName(QStringLiteral("Double")).asFloat(), 8.0);
    EXPECT_THROW(parents.fieldByName(QStringLiteral("Double")).setValue(1), DatabaseError);
    const int before = calls;
    parents.fieldByName(QStringLiteral("Double")).value();
    EXPECT_EQ(calls, before); // computed once per change, not per read
}

TEST_F(DatasetTest, QueriesTakeNamedParametersAndWriteOnlyWhenLive)
{
    parents.open();
    for (const char *n : {"a", "b", "c"})
        addParent(n);

    Query query(*db, QStringLiteral("Q"));
    query.setSql(QStringLiteral("Select *\nFrom Parent\nWhere ID_Parent >= :from\nOrder by Name desc"));
    // Parameter names are matched without letter case, so "FROM" below sets :from. The keys are a
    // 1, b 2 and c 3; from 2 upwards, in descending order of Name, gives c, b.
    EXPECT_EQ(query.paramNames(), QStringList{"from"});
    query.setParamValue(QStringLiteral("FROM"), 2);
    query.open();
    EXPECT_EQ(names(query), (QStringList{"c", "b"}));
    EXPECT_THROW(query.edit(), DatabaseError); // not live

    query.setRequestLive(true);
    // Setting even the same text closes the query, so it must be opened again. The kept value 2
    // brings back c, b, which puts last() on "b".
    query.setSql(query.sql()); // closes; the parameter keeps its value
    query.open();
    query.last();
    query.edit();
    query.fieldByName(QStringLiteral("Area")).setValue(7);
    query.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Area FROM Parent WHERE Name = 'b'")).toDouble(), 7.0);
    query.append();
    query.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("d"));
    query.post();
    EXPECT_EQ(query.fieldByName(QStringLiteral("ID_Parent")).asInteger(), 4);
    EXPECT_EQ(names(query).last(), QStringLiteral("d")); // stays where it was put until reopened

    // Computed columns come as they are.
    query.setSql(QStringLiteral("Select Max( ID_Parent), '' From Parent"));
    query.open();
    // Taken by position, as the expressions have no column name of their own to ask for.
    EXPECT_EQ(query.field(0).asInteger(), 4);
    EXPECT_EQ(query.field(1).asString(), QString());
}

TEST_F(DatasetTest, QueriesRefuseWhatTheStoreRefusesAndRunNothingElse)
{
    Query query(*db, QStringLiteral("Q"));
    for (const char *sql :
         {"Select * From Nowhere", "Select * Form Parent", "", "Delete From Parent", "Select 1; Delete From Parent"}) {
        // Covers a missing table, a syntax error, an empty text, a statement that returns no rows,
        // and a second statement hidden behind a valid one. A refused query must stay closed.
        query.setSql(QString::fromLatin1(sql));
        EXPECT_THROW(query.open(), DatabaseError) << sql;
        EXPECT_FALSE(query.isActive()) << sql;
    }
    // Parent was empty in the loop above, so a delete that did run would have left no trace. With
    // one row present, the count shows whether the statement was executed.
    parents.open();
    addParent("a");
    query.setSql(QStringLiteral("Delete From Parent"));
    EXPECT_THROW(query.open(), DatabaseError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parent")).toInt(), 1);
}

TEST_F(DatasetTest, TellsGridsWhatChanged)
{
    parents.open();
    // The spies are attached after open(), so its own signals are not counted.
    QSignalSpy inserted(&parents, &Dataset::rowInserted);
    QSignalSpy changed(&parents, &Dataset::rowChanged);
    QSignalSpy removed(&parents, &Dataset::rowRemoved);
    QSignalSpy moved(&parents, &Dataset::rowMoved);
    addParent("b");
    addParent("a");
    parents.deleteRecord();
    EXPECT_EQ(inserted.count(), 2);
    // Only "a" moves, from the end to the place before "b"; the first row is already where it
    // belongs. For changes just a lower bound is checked.
    EXPECT_EQ(moved.count(), 1);
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(removed.count(), 1);
}

// Row i is named after 11500 - i without its leading 1, which keeps the zeros: i = 1 gives n1499
// and i = 1500 gives n0000. So position k, counted from 0, holds the number k, with key and Area
// 1500 - k; position 1000 has Area 500.
TEST_F(DatasetTest, LargeRangesReadRowsAsTheyAreNeeded)
{
    // More rows than are read at open; names sort in the reverse of the keys.
    db->connection().execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                       "INSERT INTO Parent (Name, Area) SELECT 'n' || substr(CAST(11500 - i AS TEXT), 2), i FROM n"));
    parents.open();
    ASSERT_EQ(parents.recordCount(), 1500);
    EXPECT_EQ(current(parents), "n0000");
    parents.moveTo(1000);
    EXPECT_EQ(current(parents), "n1000");
    EXPECT_EQ(parents.fieldByName(QStringLiteral("Area")).asFloat(), 500.0);
    parents.last();
    EXPECT_EQ(current(parents), "n1499");

    // Key 1499 gives 11500 - 1499 = 10001, so n0001; Area 700 gives n0800. Both searches have to
    // find rows wherever they lie in the range.
    EXPECT_TRUE(parents.locate(QStringLiteral("ID_Parent"), 1499));
    EXPECT_EQ(current(parents), "n0001");
    EXPECT_TRUE(parents.locate(QStringLiteral("Area"), 700));
    EXPECT_EQ(current(parents), "n0800");

    // Renamed to the front: written, and moved to its place.
    parents.edit();
    parents.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("a"));
    parents.post();
    EXPECT_EQ(parents.recNo(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Parent WHERE Area = 700")).toString(), QStringLiteral("a"));

    // A row removed by another writer before it was read reads empty; refresh drops it.
    Table other(*db, QStringLiteral("Other"), QStringLiteral("Parent"), QStringLiteral("Name"));
    other.open();
    db->connection().execute(QStringLiteral("DELETE FROM Parent WHERE Name = 'n1200'"));
    // Position 1200 is still n1200: the row renamed to "a" adds one in front, and its old place at
    // n0800 takes one away. After the refresh n1201 moves up into that position.
    other.moveTo(1200);
    EXPECT_EQ(current(other), QString());
    other.refresh();
    EXPECT_EQ(other.recordCount(), 1499);
    other.moveTo(1200);
    EXPECT_EQ(current(other), "n1201");

    // A live query over the table reads the same way, in its own order.
    Query query(*db, QStringLiteral("Q"));
    query.setSql(QStringLiteral("Select * From Parent Order by Area desc"));
    query.setRequestLive(true);
    query.open();
    ASSERT_EQ(query.recordCount(), 1499);
    // The last of 1499 positions; in descending order of Area it holds the smallest, 1.
    query.moveTo(1498);
    EXPECT_EQ(query.fieldByName(QStringLiteral("Area")).asFloat(), 1.0);
    query.deleteRecord();
    EXPECT_EQ(query.recordCount(), 1498);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parent")).toInt(), 1498);
}

TEST_F(DatasetTest, DeleteAllRemovesTheRowsShownAndOnlyThem)
{
    parents.open();
    addParent("a");
    addParent("b");
    children.open();
    addChild(1);
    db->connection().execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                       "INSERT INTO Child (ID_Parent, Number) SELECT 2, i FROM n"));
    parents.first();
    addChild(7);
    parents.last();
    // More rows than one statement takes, and a count that is no power of two.
    children.setFilter(QStringLiteral("Number > 10"));
    children.setFiltered(true);
    ASSERT_EQ(children.recordCount(), 190);
    children.deleteAll();
    EXPECT_TRUE(children.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Child")).toInt(), 11);

    // Rows a delete rule has to see go one at a time.
    int seen = 0;
    children.beforeDelete = [&](Dataset &) { ++seen; };
    children.setFiltered(false);
    children.deleteAll();
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Child")).toInt(), 1);
}

// Details that read their ranges together still see what one of them wrote on the way.
TEST_F(DatasetTest, DetailsReadTogetherSeeWritesMadeOnTheWay)
{
    // A second detail on the same master and file as children, so one move of parents makes both
    // read the same range.
    Table second(*db, QStringLiteral("TbSecond"), QStringLiteral("Child.db"), QStringLiteral("ID_Parent;Number"));
    second.setMasterSource(&parentSource, {QStringLiteral("ID_Parent")});
    parents.open();
    children.open();
    second.open();
    addParent("a");
    addChild(1);
    addParent("b");
    // Has no master, so it writes whatever ID_Parent it is given and does not itself follow
    // parents.
    Table writer(*db, QStringLiteral("TbWriter"), QStringLiteral("Child.db"), QString());
    writer.open();
    bool written = false;
    children.afterScroll = [&](Dataset &) {
        // exchange() returns the old value, so the write happens on the first scroll only, however
        // often the handler is called.
        if (std::exchange(written, true))
            return;
        writer.append();
        writer.fieldByName(QStringLiteral("ID_Parent")).setValue(1);
        writer.fieldByName(QStringLiteral("Number")).setValue(5);
        writer.post();
    };
    // Inside a step, where a server may take the write with the next exchange.
    inOneStep(db->connection(), [&] { parents.first(); });
    // children had its range before the handler wrote, so it shows one row. second must not use a
    // result fetched before the write: it has to show both Number 1 and Number 5.
    EXPECT_EQ(children.recordCount(), 1);
    EXPECT_EQ(second.recordCount(), 2);
}

// A row the store refuses stops the work and undoes its own step. On a server the refusal may
// come after post() returned, with the next exchange; the rows before it stay all the same, and
// the store goes on working.
TEST_F(DatasetTest, ARefusedRowStopsTheWorkAndKeepsWhatCameBefore)
{
    for (const QString &statement :
         test_store::refuseInserts(QStringLiteral("Child"), QStringLiteral("NEW.Number = 2")))
        db->connection().execute(statement);
    Connection &c = db->connection();
    parents.open();
    addParent("a");
    children.open();
    EXPECT_THROW(inOneStep(c,
                           [&] {
                               for (int n : {1, 2, 3})
                                   addChild(n);
                           }),
                 DatabaseError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Child")).toInt(), 1);
    children.cancel();

    // A step undone while a refused row was still on its way.
    EXPECT_THROW(inOneStep(c,
                           [&] {
                               addChild(4);
                               Savepoint step(c);
                               addChild(2);
                               throw DatabaseError(QStringLiteral("стоп"));
                           }),
                 DatabaseError);
    children.cancel();
    addChild(5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) * 100 + SUM(Number) FROM Child")).toInt(), 310); // 1, 4 and 5
}
