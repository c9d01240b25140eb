/*
 * Checks how pasted text becomes rate rows and how a required field is found missing. rateCells
 * cuts the text into pairs of days and rate without judging them; pasteRateRows turns each pair
 * into a posted row of the rate table and stops at the first part that is no number.
 * FirstMissingField is tried on rows that are still being edited, as it looks at the current
 * values and not at the file.
 */
#include "platform/Errors.h"
#include "platform/db/RequiredFields.h"
#include "reference/RateTablePaste.h"
#include "tests/support/DataModuleFixture.h"

namespace {

// The rate table of one subsection, ready to paste into.
class RateTablePaste : public DataModuleFixture
{
protected:
    // The subsection is inserted by sql, so its query is opened again to make row 5 current: it is
    // the master whose key the pasted rows take.
    RateTablePaste()
    {
        sql(QStringLiteral("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Name) "
                           "VALUES (5, 1, 1, 'Топографічна зйомка')"));
        dm.TbServiceLnk.close();
        dm.TbServiceLnk.open();
    }

    // (DaysB, B) of every stored row, in order.
    QList<std::pair<double, double>> storedRows()
    {
        QList<std::pair<double, double>> rows;
        // Reads the file and not the dataset, so a row that is still open in table is not counted
        // and the cursor of table does not move.
        auto s = dm.database().connection().prepare(
            QStringLiteral("SELECT DaysB, B FROM ServiceTbl WHERE ID_ServiceList = 5 ORDER BY Number"));
        while (s->next())
            rows.append({s->value(0, platform::FieldType::Float).toDouble(),
                         s->value(1, platform::FieldType::Float).toDouble()});
        return rows;
    }

    // The base class, and dm with it, is built before this member, so the reference is valid from
    // the start.
    platform::Dataset &table = dm.TbSrvTable;
};

// Adds nothing to the fixture but a name for its tests to run under.
class RequiredFields : public DataModuleFixture
{};

} // namespace

TEST(RateCells, SplitAtCrLfThenBarThenTheFirstSlash)
{
    struct Case
    {
        const char *text;
        QList<std::pair<QString, QString>> cells;
    };
    // In the first text 12 has no slash and is dropped, which leaves three pairs. A pair with one
    // side empty, as in 5/ or /7/8, is kept: refusing it is up to the paste.
    const Case cases[] = {
        {"12|3,5/1200|4/1500\r\n2/800", {{"3,5", "1200"}, {"4", "1500"}, {"2", "800"}}},
        {"1/2", {{"1", "2"}}},
        {"no slash here|none\r\n", {}},
        {"\r\n\r\n||", {}},
        // Only CR LF ends a line; tabs do not part cells.
        {"1/2\n3/4\r5/6", {{"1", "2\n3/4\r5/6"}}},
        {"1/2\t3/4", {{"1", "2\t3/4"}}},
        {"5/", {{"5", ""}}},
        {"/7/8", {{"", "7/8"}}},
    };
    for (const Case &c : cases) {
        // The cells are copied into pairs, which can be compared with the expected list in one
        // step.
        QList<std::pair<QString, QString>> got;
        for (const RateCell &cell : rateCells(QString::fromUtf8(c.text)))
            got.append({cell.days, cell.rate});
        EXPECT_EQ(got, c.cells) << c.text;
    }
}

TEST_F(RateTablePaste, EveryCellBecomesAPostedRowNumberedInTurn)
{
    pasteRateRows(table, QStringLiteral("12|3,5/1200|4/1500\r\n2/800"));
    // The first part goes to DaysB and the second to B, and 3,5 is read with the comma as decimal
    // separator.
    EXPECT_EQ(storedRows(), (QList<std::pair<double, double>>{{3.5, 1200}, {4, 1500}, {2, 800}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Number) FROM ServiceTbl")).toString(),
              QStringLiteral("1,2,3"));
    // The last row is posted too, none is left open.
    EXPECT_EQ(table.state(), platform::Dataset::State::Browse);

    pasteRateRows(table, QStringLiteral("1/2"));
    // A second paste adds its row after those already there.
    EXPECT_EQ(storedRows().last(), (std::pair<double, double>{1, 2}));
}

// The locale's separator only: a point is no decimal separator here.
TEST_F(RateTablePaste, ABadPartStopsThePasteAndLeavesItsRowOpen)
{
    // stored counts the rows posted before the bad cell. openB is what the open row holds in B, or
    // empty when B itself could not be read.
    struct Case
    {
        const char *text;
        int stored;
        QVariant openB;
    };
    // B is filled before DaysB, which explains the open values: in x/5 the 5 is already in when x
    // fails, while in 5/ nothing is.
    const Case cases[] = {
        {"1/2|5/|8/9", 1, QVariant()}, // nothing after the slash: B fails first
        {"1/2|x/5", 1, 5.0},           // B is set before DaysB fails
        {"1,5/2|1.5/3", 1, 3.0},
        {"1/2\t3/4", 0, QVariant()}, // tabs: the rest of the line is one "number"
    };
    for (const Case &c : cases) {
        sql(QStringLiteral("DELETE FROM ServiceTbl"));
        table.refresh();
        EXPECT_THROW(pasteRateRows(table, QString::fromUtf8(c.text)), platform::ConversionError) << c.text;
        // Rows before the bad cell stay stored: 1/2 is not taken back when the next cell fails.
        EXPECT_EQ(storedRows().size(), c.stored) << c.text;
        EXPECT_EQ(table.state(), platform::Dataset::State::Insert) << c.text;
        EXPECT_EQ(table.fieldByName(QStringLiteral("B")).isNull(), c.openB.isNull()) << c.text;
        if (!c.openB.isNull()) {
            EXPECT_EQ(table.fieldByName(QStringLiteral("B")).asFloat(), c.openB.toDouble()) << c.text;
        }
        // Gives up the row left open, so that the next case can clear the table and refresh it.
        table.cancel();
    }
}

TEST_F(RateTablePaste, AHugeCellIsToldByItsStartOnly)
{
    // The 1 and the slash make it a cell with a huge second part, so it is the reading of B that
    // fails and has to quote the text.
    const QString junk = QStringLiteral("1/") + QString(100000, QChar(0x1));
    try {
        pasteRateRows(table, junk);
        FAIL() << "no error";
    } catch (const platform::ConversionError &e) {
        // A limit of 80 characters against 100000 in the cell shows that the message quotes only a
        // piece of it.
        EXPECT_LT(e.message().size(), 80);
        EXPECT_TRUE(e.message().contains(QStringLiteral("не є числом")));
    }
    table.cancel();
}

TEST_F(RequiredFields, AreMissingWhenZeroBlankOrEmpty)
{
    platform::Dataset &note = dm.TbSrvNote;
    note.append();
    // The order of this list decides which name is returned when several fields are missing.
    const QStringList both = {QStringLiteral("Number"), QStringLiteral("Name")};
    EXPECT_EQ(platform::FirstMissingField(note, both), QStringLiteral("Number"));
    note.fieldByName(QStringLiteral("Number")).setValue(3);
    // Spaces and line breaks alone count as missing, whereas blanks around real text do no harm.
    note.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("  \n "));
    EXPECT_EQ(platform::FirstMissingField(note, both), QStringLiteral("Name"));
    note.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral(" Примітка "));
    // An empty name is the answer when nothing is missing.
    EXPECT_EQ(platform::FirstMissingField(note, both), QString());
    note.cancel();

    dm.TbService.append();
    EXPECT_EQ(platform::FirstMissingField(dm.TbService, {QStringLiteral("Date")}), QStringLiteral("Date"));
    dm.TbService.cancel();
}
