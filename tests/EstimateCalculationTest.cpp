/*
 * Checks how the sections of an estimate are priced: which rate row becomes a section's base line,
 * which notes add lines to it, and what is reported or left in place when pricing fails. The
 * Calculation tests set up rows by plain SQL, run an operation on the shared data module dm, and
 * compare CostValue rows as text with the fields joined by |. Since that SQL goes past dm, the
 * estimate is selected again before a test's first run. The last two tests call noteConditionHolds
 * and noteFormula directly and need no database.
 */
#include "estimates/EstimateCalculation.h"
#include "estimates/CardParameters.h"
#include "estimates/EstimateCommands.h"
#include "estimates/NoteLine.h"
#include "estimates/SectionParameters.h"
#include "platform/Errors.h"
#include "tests/support/EstimateFixture.h"

#include <functional>

namespace {

// Collection row 100 ("Табл. 5") selects its rate rows by kinds 1 (category), 2 (parameter 1),
// 3 (parameter 2), 4 and 6 (multipliers A and B). Row 200 has a single rate row. Section 1
// of estimate 1 prices by row 100, section 2 by row 200.
class Calculation : public EstimateFixture
{
protected:
    Calculation()
    {
        exec("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) "
             "VALUES (1, 'Категорія', 4), (2, 'Параметр', 0), (3, 'Площа', 0), (4, 'Множник А', 0), (6, 'Множник В', "
             "0)");
        exec("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')");
        exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, Number, \"Table\", Name) "
             "VALUES (100, 1, 1, 'Табл. 5', 'Зйомка'), (200, 1, 2, 'Табл. 9', 'Винесення')");
        exec("INSERT INTO ServiceParam (ID_ServiceParam, ID_ServiceList, ID_TypeParameter, ID_TypeValue, Number) "
             "VALUES (1, 100, 1, 0, 1), (2, 100, 2, 1, 2), (3, 100, 3, 2, 3), (4, 100, 4, 4, 4), (5, 100, 6, 5, 5)");
        // Rows 11 and 12 share category 1 and meet at 100, so a value of 100 fits both and the
        // earlier row has to win. Row 14 leaves Parameter2 and its range empty. Row 15 has no
        // category and the range 7 to 8, yet a section without parameters must still reach it.
        exec("INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, ID_Category, Parameter2, Parameter3, "
             "Parameter4, A, B, DaysA, DaysB) VALUES "
             "(11, 100, 1, 1, 0, 0, 100, 10, 20, 1, 2), (12, 100, 2, 1, 0, 100, 500, 30, 40, 3, 4), "
             "(13, 100, 3, 2, 5, 0, 1000, 50, 60, 5, 6), (14, 100, 4, 2, NULL, NULL, NULL, 70, 80, 7, 8), "
             "(15, 100, 5, NULL, NULL, 7, 8, 90, 99, 9, 9), (21, 200, 1, 9, 4, 50, 60, 1, 2, 3, 4)");
        exec("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1')");
        exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_Service, ID_ServiceList) "
             "VALUES (1, 1, 1, 1, 100), (2, 1, 2, 1, 200)");
        select(1);
    }

    // Replaces the section's parameter rows with pairs of kind and value, such as "(1, 2), (3,
    // 50)". The kind also serves as the row's Number, so rows sort by kind whatever the order of
    // the pairs. An empty string leaves the section without parameter rows; the insert is skipped
    // then because VALUES needs at least one row.
    void setParameters(int idCostLnk, const QString &kindValuePairs)
    {
        sql(QStringLiteral("DELETE FROM CostParam WHERE ID_CostLnk = %1").arg(idCostLnk));
        if (!kindValuePairs.isEmpty())
            sql(QStringLiteral("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) "
                               "SELECT %1, column1, column1, column2 FROM (VALUES %2) AS v")
                    .arg(idCostLnk)
                    .arg(kindValuePairs));
    }

    void calculate()
    {
        select(1);
        CalculateEstimate(dm);
    }
};

// Query for the rate row behind a section's base line, the CostValue row with ID_TypeValue 0; note
// lines carry 1 there. A section without a base line gives no row, which the callers read as 0
// through toInt().
QString baseRow(int idCostLnk)
{
    return QStringLiteral("SELECT ID_ServiceTbl FROM CostValue WHERE ID_TypeValue = 0 AND ID_CostLnk = %1")
        .arg(idCostLnk);
}

} // namespace

TEST_F(Calculation, SelectsTheRateRowByCategoryParameterAndRange)
{
    struct Case
    {
        const char *what;
        const char *parameters;
        int rateRow;
    };
    // Traced on the rate rows: 100.5 is past row 11's upper bound of 100 and falls into row 12's
    // 100 to 500, while 600 is past both. With category 2 and parameter 1 = 5, the value 1000
    // still fits row 13, whose upper bound it equals. The last case shows most clearly that
    // parameter 2 = 0 skips the range check, as 0 lies outside row 15's 7 to 8.
    const Case cases[] = {
        {"bounds are inclusive and the first match wins", "(1, 1), (2, 0), (3, 100)", 11},
        {"above the first range", "(1, 1), (2, 0), (3, 100.5)", 12},
        {"parameter 2 = 0 ignores the ranges", "(1, 1), (2, 0), (3, 0)", 11},
        {"outside every range", "(1, 1), (2, 0), (3, 600)", 0},
        {"category and parameter 1", "(2, 5), (1, 2), (3, 1000)", 13},
        {"an empty Parameter2 matches parameter 1 = 0", "(1, 2)", 14},
        {"no row of the category", "(1, 3)", 0},
        {"a section without parameter rows has category 0", "", 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setParameters(1, QString::fromLatin1(c.parameters));
        calculate();
        EXPECT_EQ(scalar(baseRow(1)).toInt(), c.rateRow);
        // The single rate row of row 200 is taken whatever the values.
        EXPECT_EQ(scalar(baseRow(2)).toInt(), 21);
    }
}

TEST_F(Calculation, BaseLineCarriesTheRateRowAndMultipliers)
{
    // Category 1 and the value 50 lead to row 11, parameter 1 being absent and so 0. Kinds 4 and 6
    // don't take part in the choice; their values 2.5 and 3 end up in the two multiplier fields.
    setParameters(1, QStringLiteral("(1, 1), (3, 50), (4, 2.5), (6, 3)"));
    calculate();
    // The fields read: line type 0, indicator 0, rate row 11, kind 0, the table name, A and B,
    // DaysA and DaysB, the two multipliers, an empty formula and the coefficient 1.
    EXPECT_EQ(lines(1), QStringList({QStringLiteral("0|0|11|0|Табл. 5|10|20|1|2|2.5|3||1")}));
    // Without multiplier rows both multipliers are 1.
    EXPECT_EQ(lines(2), QStringList({QStringLiteral("0|0|21|0|Табл. 9|1|2|3|4|1|1||1")}));
}

TEST_F(Calculation, NotesAddOneLinePerKindAndIndicator)
{
    // Kinds 40 to 44 are not in TypeParameter: notes never look their kind up.
    exec(
        "INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, ID_TypeCalc, ID_TypeValue, "
        "ValueFrom, ValueTo, Kof, Formula) VALUES "
        "(1, 100, 1, 40, 1, 5, 10, 20, 1.1, 'n'), (2, 100, 2, 40, 2, 2, 5, NULL, 1.2, NULL), "
        "(3, 100, 3, 41, 1, 3, 10, NULL, 1.3, '1+0,1*n'), (4, 100, 4, 41, 1, 0, 3, NULL, 1.4, '1+0,05*n'), "
        "(5, 100, 5, 42, 0, 0, NULL, NULL, 2, 'n*n'), "
        "(6, 100, 6, 43, 0, 0, NULL, NULL, 3, 'n'), (7, 100, 7, 43, 0, 2, 1000, NULL, 4, 'n'), "
        "(8, 100, 8, 44, 0, 9, 0, NULL, 5, 'n')");
    // No category is given, so the base line comes from row 15. The value 15 of kind 40 lies
    // within 10 to 20 and is also above 5; the value 3 of kind 41 is below 10 and also equals 3.
    // For kind 43, 123 is not above 1000 either, so neither of its notes adds a line.
    setParameters(1, QStringLiteral("(40, 15), (41, 3), (42, 2), (43, 123), (44, 1)"));
    calculate();
    EXPECT_EQ(
        lines(1),
        QStringList({
            QStringLiteral("0|0|15|0|Табл. 5|90|99|9|9|1|1||1"),
            // Both hold: one line for indicator A, one for B.
            QStringLiteral("1|1|0|40|п. № 1|0|0|0|0|0|0|15|1.1"), QStringLiteral("1|2|0|40|п. № 2|0|0|0|0|0|0||1.2"),
            // Both hold for A: the later note's line.
            QStringLiteral("1|1|0|41|п. № 4|0|0|0|0|0|0|1+0.05*3|1.4"),
            // A lone note without ValueFrom holds for any value; only the first n goes.
            QStringLiteral("1|0|0|42|п. № 5|0|0|0|0|0|0|2*n|2"),
            // Kind 43: beside a second note, the empty ValueFrom is 0 and 123 ≠ 0.
            // Kind 44: an unknown condition never holds.
        }));
    // A filter left on the notes would hide rows from whatever reads that dataset next.
    EXPECT_FALSE(dm.TbSrvNote.isFiltered());
}

TEST_F(Calculation, ANoteOfKindZeroLeavesTheBaseLineAlone)
{
    // A note of kind 0 has the same kind field as the base line, so only the line type, 0 or 1,
    // tells the two apart. Looking a line up by kind alone would overwrite the base line here.
    exec("INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, ID_TypeCalc, Kof) "
         "VALUES (1, 200, 1, 0, 0, 7)");
    setParameters(2, QStringLiteral("(0, 1)"));
    calculate();
    EXPECT_EQ(lines(2),
              QStringList({QStringLiteral("0|0|21|0|Табл. 9|1|2|3|4|1|1||1"),
                           QStringLiteral("1|0|0|0|п. № 1|0|0|0|0|0|0||7")}));
}

TEST_F(Calculation, RerunsRebuildTheSameLinesAndDropWhatIsGone)
{
    exec(
        "INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, ID_TypeCalc, ID_TypeValue, "
        "ValueFrom, Kof, Formula) VALUES (1, 100, 1, 3, 0, 2, 10, 1.5, 'n/100')");
    // 50 falls into row 11's range and is above the note's 10, so the section gets a base line and
    // a note line with the formula 50/100.
    setParameters(1, QStringLiteral("(1, 1), (3, 50)"));
    calculate();
    const QStringList first = lines(1);
    const int lastKey = scalar(QStringLiteral("SELECT MAX(ID_CostValue) FROM CostValue")).toInt();
    calculate();
    EXPECT_EQ(lines(1), first);
    // The smallest new key lies above the largest old one, which proves that a rerun deletes the
    // lines and inserts new ones; comparing the text alone could not show that.
    EXPECT_GT(scalar(QStringLiteral("SELECT MIN(ID_CostValue) FROM CostValue")).toInt(), lastKey);

    // Without rate rows the base line goes, but the note line stays: notes depend on the parameter
    // values and not on a rate row being found.
    exec("DELETE FROM ServiceTbl WHERE ID_ServiceList = 100");
    calculate();
    EXPECT_EQ(lines(1), QStringList({QStringLiteral("1|0|0|3|п. № 1|0|0|0|0|0|0|50/100|1.5")}));

    // A section whose collection row or collection is gone keeps no lines.
    exec("UPDATE CostLnk SET ID_ServiceList = 999 WHERE ID_CostLnk = 1");
    // Section 2 still points to row 200, which exists, so the missing collection alone is enough
    // to drop its line.
    exec("UPDATE CostLnk SET ID_Service = 42 WHERE ID_CostLnk = 2");
    calculate();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostValue")).toInt(), 0);
}

TEST_F(Calculation, TellsEverySectionItCouldNotPrice)
{
    exec("UPDATE CostLnk SET Name = 'Зйомка' WHERE ID_CostLnk = 1");
    exec("UPDATE CostLnk SET Name = 'Винесення' WHERE ID_CostLnk = 2");
    // These values select row 11, and section 2 takes its single row, so the first run has nothing
    // to report.
    setParameters(1, QStringLiteral("(1, 1), (2, 0), (3, 100)"));
    select(1);
    EXPECT_TRUE(CalculateEstimate(dm).empty());

    // Each step spoils section 1 a little more; the last one section 2 too.
    struct Case
    {
        const char *what;
        const char *statement;
        const char *told;
    };
    // The steps build on each other, and the reason reported changes with them. The value 600.5
    // stays in place after the first step, yet the empty table is reported instead of the
    // parameters, and later the deleted row instead of the empty table. So a section gives one
    // reason, the most basic one, and sections are listed in order, one to a line.
    const Case cases[] = {
        {"parameters that select no rate row", "UPDATE CostParam SET PValue = 600.5 WHERE ID_TypeParameter = 3",
         "розділ 1 «Зйомка»: жоден рядок таблиці значень не відповідає параметрам: категорія 1, параметр 1 = 0, "
         "параметр 2 = 600,5"},
        {"an empty rate table", "DELETE FROM ServiceTbl WHERE ID_ServiceList = 100",
         "розділ 1 «Зйомка»: таблиця значень розділу збірника цін порожня"},
        {"a deleted collection row", "DELETE FROM ServiceList WHERE ID_ServiceList = 100",
         "розділ 1 «Зйомка»: розділу збірника цін (код 100) більше немає"},
        {"a deleted collection", "UPDATE CostLnk SET ID_Service = 42 WHERE ID_CostLnk = 2",
         "розділ 1 «Зйомка»: розділу збірника цін (код 100) більше немає\n"
         "розділ 2 «Винесення»: збірника цін (код 42) більше немає"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(c.statement);
        select(1);
        // The expected text holds Cyrillic letters in a plain char array, so it must be decoded as
        // UTF-8; Latin-1 would garble it.
        EXPECT_EQ(unpricedSectionsText(CalculateEstimate(dm)),
                  QStringLiteral("Не обчислено розділи кошторису:\n") + QString::fromUtf8(c.told));
    }
}

TEST_F(Calculation, RecalculationCompletesParametersFirst)
{
    // Section 2 has no parameter row for kind 50. Recalculation has to add one with the note's
    // default 5 before it prices, or the note would have no value to test. Then 5 is above 1, the
    // note holds, and 1+n becomes 1+5.
    exec(
        "INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, ID_TypeCalc, ID_TypeValue, "
        "ValueFrom, \"Default\", Kof, Formula, NameParameter) VALUES (1, 200, 2, 50, 0, 2, 1, 5, 1.2, '1+n', 'Ухил')");
    select(1);
    recalculateEstimate(dm);
    EXPECT_EQ(parameterRows(2), QStringList({QStringLiteral("50|12|Ухил|5")}));
    EXPECT_EQ(lines(2),
              QStringList({QStringLiteral("0|0|21|0|Табл. 9|1|2|3|4|1|1||1"),
                           QStringLiteral("1|0|0|50|п. № 2|0|0|0|0|0|0|1+5|1.2")}));
}

// Lines another user wrote since this one read the estimate are replaced all the same, also in
// the section that stays current.
TEST_F(Calculation, LinesAnotherUserWroteMeanwhileAreReplaced)
{
    // CalculateEstimate returns the sections it could not price; a std::function returning void
    // accepts it and drops the result, so both operations fit one table.
    const std::pair<const char *, std::function<void(TDM4 &)>> operations[] = {
        {"CalculateEstimate", CalculateEstimate},
        {"recalculateEstimate", recalculateEstimate},
    };
    for (const auto &[name, run] : operations) {
        SCOPED_TRACE(name);
        select(1);
        run(dm);
        const QStringList ours = lines(1);
        sql(QStringLiteral("DELETE FROM CostValue WHERE ID_CostLnk = 1"));
        sql(QStringLiteral("INSERT INTO CostValue (ID_CostLnk, ID_TypeValue, Name) VALUES (1, 0, 'Чужий рядок')"));
        // The estimate is deliberately not selected again before this run: dm still holds the
        // lines it wrote, while the table holds only the foreign row under another key. Deleting
        // just the lines known to dm would leave that row behind.
        run(dm);
        EXPECT_EQ(lines(1), ours);
    }
}

TEST_F(Calculation, AStoreErrorStopsTheRunAndKeepsWhatWasWritten)
{
    // Only inserts for section 2 are refused, so the run fails after section 1 has been written.
    for (const QString &statement :
         test_store::refuseInserts(QStringLiteral("CostValue"), QStringLiteral("NEW.ID_CostLnk = 2")))
        sql(statement);
    // Section 2 is made current so that a run which merely returned to the first section would
    // fail the last check.
    select(1, 2);
    const QString subsections = dm.TbServiceLnk.sql();
    EXPECT_THROW(CalculateEstimate(dm), platform::DatabaseError);
    // Section 1's line survives the error: the run as a whole is not rolled back.
    EXPECT_EQ(lines(1).size(), 1);
    EXPECT_TRUE(lines(2).isEmpty());
    // What the run moved is put back all the same.
    EXPECT_EQ(dm.TbServiceLnk.sql(), subsections);
    EXPECT_EQ(selectedSection(), 2);
}

TEST_F(Calculation, ARefusedNoteLineLeavesNoNoteFilterBehind)
{
    exec("INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, ID_TypeCalc, Kof, "
         "\"Default\", NameParameter) VALUES (1, 200, 1, 40, 0, 1.1, 2, 'Ухил'), (2, 200, 2, 41, 0, 1.2, 3, 'Рельєф')");
    // Only kind 40 gets a parameter row. Its value 5 must outlast the later recalculation,
    // although the note's default is 2.
    setParameters(2, QStringLiteral("(40, 5)"));
    // Refusing line type 1 lets the base line through and fails on the first note line, in the
    // middle of the work on the notes.
    for (const QString &statement :
         test_store::refuseInserts(QStringLiteral("CostValue"), QStringLiteral("NEW.ID_TypeValue = 1")))
        sql(statement);
    select(1);
    EXPECT_THROW(CalculateEstimate(dm), platform::DatabaseError);
    EXPECT_FALSE(dm.TbSrvNote.isFiltered());

    // The next run still sees every note: kind 41 gets its parameter row and both their lines.
    sql(test_store::dropRefusal(QStringLiteral("CostValue")));
    select(1);
    recalculateEstimate(dm);
    EXPECT_EQ(parameterRows(2), QStringList({QStringLiteral("41|12|Рельєф|3"), QStringLiteral("40|40||5")}));
    EXPECT_EQ(lines(2).size(), 3);
}

TEST_F(Calculation, OperationsLeaveTheSelectionAndSubsectionQueryAsFound)
{
    // EnsureSectionParameters and DeriveCardParameters are run on their own as well as within the
    // table's other steps, so that each operation answers for its own clean-up.
    const std::pair<const char *, std::function<void(TDM4 &)>> operations[] = {
        {"EnsureSectionParameters", EnsureSectionParameters},
        {"CalculateEstimate", CalculateEstimate},
        {"DeriveCardParameters", DeriveCardParameters},
        {"recalculateEstimate", recalculateEstimate},
    };
    // Row 300 is a subsection of row 100, with a rate row of its own.
    exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Number) VALUES (300, 1, 100, 1)");
    exec("INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number) VALUES (31, 300, 1)");
    const QString subsections = dm.TbServiceLnk.sql();
    for (const auto &[name, run] : operations) {
        SCOPED_TRACE(name);
        select(1, 2);
        // The query is closed while its parameter changes and opened again, so each operation
        // starts with it active on the subsections of row 100.
        dm.TbServiceLnk.close();
        dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), 100);
        dm.TbServiceLnk.open();
        run(dm);
        EXPECT_EQ(selectedSection(), 2);
        EXPECT_EQ(dm.TbServiceLnk.sql(), subsections);
        EXPECT_EQ(dm.TbServiceLnk.paramValue(QStringLiteral("idServiceList")).toInt(), 100);
        EXPECT_TRUE(dm.TbServiceLnk.isActive());
        // The rate rows shown are the subsection's again, not the last section's.
        EXPECT_EQ(dm.TbSrvTable.recordCount(), 1);
        // The count of 1 proves little alone, since row 200 of section 2 also has a single rate
        // row, 21. The key 31 shows that the rows are those of subsection 300.
        EXPECT_EQ(dm.TbSrvTable.fieldByName(QStringLiteral("ID_ServiceTbl")).asInteger(), 31);
    }
}

TEST(NoteCondition, HoldsAtItsBounds)
{
    // F = 10, T = 20.
    struct Case
    {
        int condition;
        double p;
        bool holds;
    };
    // Conditions 4 to 7 are the four ways to include or exclude the ends of a range: 4 takes in 10
    // but not 20, 5 both, 6 only 20, and 7 neither. Condition 0 is equality, which 10.000001
    // already fails. Numbers outside 0 to 7, here 8 and -1, never hold.
    const Case cases[] = {
        {0, 10, true},  {0, 10.000001, false}, {1, 10, false}, {1, 11, true},   {2, 10, false},
        {2, 11, true},  {3, 10, false},        {3, 9, true},   {4, 10, true},   {4, 20, false},
        {5, 10, true},  {5, 20, true},         {6, 10, false}, {6, 20, true},   {7, 10, false},
        {7, 20, false}, {7, 15, true},         {8, 10, false}, {-1, 10, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(noteConditionHolds(c.condition, c.p, 10, 20), c.holds) << c.condition << " P=" << c.p;
}

TEST(NoteFormulaText, PutsInTheValueInTheGeneralNumberFormat)
{
    // The comma is set on purpose: the resulting text must use a point even when the program shows
    // numbers with a comma.
    platform::setDecimalSeparator(QLatin1Char(','));
    // The formula is exactly 100 characters long. Putting 12345 in place of n makes it 104, and
    // the expected text is cut back to 100.
    const QString longFormula = QStringLiteral("n") + QString(99, QLatin1Char('1'));
    struct Case
    {
        QString formula;
        QVariant p;
        QString text;
    };
    // Only the first lowercase n is replaced, a missing value leaves nothing in its place, and
    // commas turn into points even in a formula without n. Numbers keep 15 significant digits:
    // 999999999999999 is still written out, while 1e15 needs a sixteenth digit and becomes 1E15.
    // On the small side, 0.00001 is written out and 0.000001 becomes 1E-6.
    const Case cases[] = {
        {QStringLiteral("1+0,05*n"), 3.0, QStringLiteral("1+0.05*3")},
        {QStringLiteral("n*n"), 2.0, QStringLiteral("2*n")},
        {QStringLiteral("0,9*n"), 0.25, QStringLiteral("0.9*0.25")},
        {QStringLiteral("1,5"), 7.0, QStringLiteral("1.5")},
        {QStringLiteral("N+1"), 7.0, QStringLiteral("N+1")},
        {QStringLiteral("n+1"), QVariant(), QStringLiteral("+1")},
        {QStringLiteral("n"), 1.0 / 3, QStringLiteral("0.333333333333333")},
        {QStringLiteral("n"), 0.00001, QStringLiteral("0.00001")},
        {QStringLiteral("n"), 0.000001, QStringLiteral("1E-6")},
        {QStringLiteral("n"), 999999999999999.0, QStringLiteral("999999999999999")},
        {QStringLiteral("n"), 1e15, QStringLiteral("1E15")},
        {QStringLiteral("n"), -1234.5, QStringLiteral("-1234.5")},
        {longFormula, 12345.0, (QStringLiteral("12345") + QString(99, QLatin1Char('1'))).left(100)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(noteFormula(c.formula, c.p), c.text) << c.formula.toStdString();
}
