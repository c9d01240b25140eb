/*
 * Checks how estimate parameters become text and back, then how the editor's rows and choices are
 * built from the database. The first two tests call the text functions directly, without a
 * database. The others run on a fixture that fills a small collection and one estimate section,
 * read rows and choices through dm, and compare what is stored with what the rows show. The
 * fixture's select must follow the SQL it depends on, so tests that change tables call it again
 * before reading.
 */
#include "estimates/ParameterChoices.h"
#include "estimates/ParameterEditing.h"
#include "estimates/ParameterText.h"
#include "platform/Errors.h"
#include "tests/support/EstimateFixture.h"

#include <cmath>

namespace {

struct TextCase
{
    // The kind of value, as held in TypeParameter.ID_TypeValue; it decides both how a number is
    // shown and how typed text is read.
    int format;
    double stored;
    const char *shown;
    const char *typed;
    double storedFromTyped; // NAN: the value is kept
};

} // namespace

TEST(ParameterText, ShowsAndReadsBackEachFormat)
{
    // The two directions are checked separately, so a row need not round-trip. Under format 2 only
    // a stored 1 shows "так"; typing ignores letter case but not a trailing blank, so "так " gives
    // 0. Format 4 reads the leading numeral of a category name. Format 5 shows a bare 2000 where
    // format 7 shows 1:3000, yet both read "1:N" as N.
    const TextCase cases[] = {
        {0, 2.5, "2,5", "3,25", 3.25},
        {1, 7, "7", "12", 12},
        {1, 7, "7", "1 000 шт", 1000},
        {2, 1, "так", "ТАК", 1},
        {2, 0, "ні", "yes", 0},
        {2, 2, "ні", "так ", 0},
        {3, 100.5, "100,5", "1.5", 1.5},
        {4, 2, "II", "II категорія складності", 2},
        {4, 2.5, "II", "IV", 4},
        {5, 2000, "2000", "1:5000", 5000},
        {5, 2000, "2000", "2000", 2000},
        {6, 3, "III", "IV", 4},
        {6, 7, "7", "I", 1},
        {7, 3000, "1:3000", "1:3000", 3000},
        {8, 0.123456, "0,1235", "0,1235", 0.1235},
        {9, 12.345678, "12,3457", "", 0},
        {10, 0.5, "0,5", "2", 2},
        {13, 1.5, "1,5", "1,5", 1.5},
        {11, 1234.5678, "1234,5678", "10", 10},
        {12, 1.25, "1,25", "1,25", 1.25},
        {14, 3, "3", "99", NAN},
        {15, 12, "12", "1", NAN},
    };
    // The expected texts use a comma, so the separator is fixed before any conversion; "1.5" in
    // the table shows that a typed dot is read as well.
    platform::setDecimalSeparator(QLatin1Char(','));
    for (const TextCase &c : cases) {
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(parameterShownText(c.format, c.stored), shown) << c.format << " " << c.stored;
        const std::optional<double> stored = parameterStoredValue(c.format, QString::fromUtf8(c.typed));
        // NaN equals nothing, itself included, so this marker needs isnan. For the other rows
        // value_or(-1) makes a missing value fail, since no case expects -1.
        if (std::isnan(c.storedFromTyped))
            EXPECT_FALSE(stored) << c.format;
        else
            EXPECT_EQ(stored.value_or(-1), c.storedFromTyped) << c.format << " " << c.typed;
    }
    // A lone separator under format 0 raises an error, unlike formats 14 and 15, which return no
    // value.
    EXPECT_THROW(parameterStoredValue(0, QStringLiteral(",")), platform::ConversionError);
}

TEST(ParameterText, CategoryNamesComeOnOneLineWithEvenBlanks)
{
    // Line breaks are removed, not turned into blanks: here the words stay apart only because a
    // blank precedes the break.
    EXPECT_EQ(categoryChoiceText(QStringLiteral("  II \r\nкатегорія   складності\r\n ")),
              QStringLiteral("II категорія складності"));
    EXPECT_EQ(categoryChoiceText(QStringLiteral("I\r\nкатегорія")), QStringLiteral("Iкатегорія"));
}

namespace {

// Collection row 20 (under 10, which has the categories) asks for a scale (kind 1, rate-table
// column "параметр 1"), a category (kind 2) and, through its notes, an accuracy class (kind 3)
// and a yes/no answer (kind 4). Estimate 1 has section 1 on it with all four parameters and
// one of kind 9, which is missing from TypeParameter.
class ParameterEditor : public EstimateFixture
{
protected:
    ParameterEditor()
    {
        exec("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) VALUES "
             "(1, 'Масштаб знімання', 5), (2, 'Категорія складності', 4), (3, 'Клас точності', 6), (4, 'Забудова', 2)");
        exec("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')");
        exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Number, Name, Note) VALUES "
             "(10, 1, 0, 1, 'Розділ', 'Про розділ'), (20, 1, 10, 1, 'Підрозділ', 'Про підрозділ')");
        // Only the parent row 10 gets categories, and the second name has a double blank and a
        // line break to be cleaned up.
        exec("INSERT INTO ServiceCat (ID_ServiceList, Number, Name) VALUES "
             "(10, 1, 'I категорія'), (10, 2, 'II  категорія\r\nскладності')");
        exec("INSERT INTO ServiceParam (ID_ServiceList, ID_TypeParameter, ID_TypeValue, Number, Name) VALUES "
             "(20, 1, 1, 1, 'Масштаб'), (20, 2, 0, 2, 'Категорія')");
        // The scale 500 appears twice so that removing duplicates can be seen.
        exec("INSERT INTO ServiceTbl (ID_ServiceList, Number, Parameter2) VALUES "
             "(20, 1, 500), (20, 2, 2000), (20, 3, 500)");
        exec("INSERT INTO ServiceNote (ID_ServiceList, Number, Name, ID_TypeParameter, ValueFrom, ValueTo) VALUES "
             "(20, 1, 'Клас точності за інструкцією', 3, 1, 2), (20, 2, 'Другий рядок', 3, 3, NULL), "
             "(20, 3, 'Забудована територія', 4, 1, NULL)");
        exec("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1')");
        exec(
            "INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_ServiceList, Name) VALUES (1, 1, 1, 20, 'Знімання')");
        // Kind 9 sits between kinds 1 and 2, so positions in the shown list differ from positions
        // in CostParam from the second row on.
        exec("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES "
             "(1, 1, 1, 2000), (1, 9, 2, 5), (1, 2, 3, 2), (1, 3, 11, 1), (1, 4, 12, 1)");
        select(1, 1);
    }

    // The row counts shown parameters, from 0, with kind 9 already left out: 1 is the category. It
    // must be within the loaded list.
    ParameterChoices choicesOf(int row)
    {
        return buildParameterChoices(dm, query, loadParameterRows(dm)[row].parameter);
    }

    platform::Query query{dm.database(), QStringLiteral("Query")};
};

} // namespace

TEST_F(ParameterEditor, RowsSkipMissingKindsAndStoreInStep)
{
    const QList<ParameterListRow> rows = loadParameterRows(dm);
    QStringList shown;
    for (const ParameterListRow &r : rows)
        shown << r.key + QLatin1Char('=') + r.text;
    EXPECT_EQ(shown,
              QStringList({QStringLiteral("Масштаб знімання=2000"), QStringLiteral("Категорія складності=II"),
                           QStringLiteral("Клас точності=I"), QStringLiteral("Забудова=так")}));

    // Texts are matched to rows by position among the shown ones. The second text must therefore
    // reach kind 2 and leave kind 9 with its 5.
    storeParameterTexts(
        dm, {QStringLiteral("1:5000"), QStringLiteral("I категорія"), QStringLiteral("IV"), QStringLiteral("ні")});
    EXPECT_EQ(parameterRows(1),
              QStringList({QStringLiteral("1|1||5000"), QStringLiteral("9|2||5"), QStringLiteral("2|3||1"),
                           QStringLiteral("3|11||4"), QStringLiteral("4|12||0")}));
}

TEST_F(ParameterEditor, AnUnreadableValueStopsStoringAtItsRow)
{
    // Format 0 reads the category as a plain number, so the "," below cannot be converted.
    exec("UPDATE TypeParameter SET ID_TypeValue = 0 WHERE ID_TypeParameter = 2");
    select(1, 1);
    EXPECT_THROW(storeParameterTexts(dm, {QStringLiteral("1:1000"), QStringLiteral(","), QStringLiteral("II")}),
                 platform::ConversionError);
    // Rows are written one by one without undoing earlier ones: kind 1 already has 1000, while
    // kind 3 keeps 1 because its "II" is never reached.
    EXPECT_EQ(parameterRows(1),
              QStringList({QStringLiteral("1|1||1000"), QStringLiteral("9|2||5"), QStringLiteral("2|3||2"),
                           QStringLiteral("3|11||1"), QStringLiteral("4|12||1")}));
    // Nothing was left half-edited: the parameters can be written again.
    EXPECT_NO_THROW(storeParameterTexts(dm, {QStringLiteral("500")}));
}

TEST_F(ParameterEditor, ChoicesComeFromTheRateTableNotesCategoriesAndFormats)
{
    // The rate table's distinct scales, then the format's own.
    const ParameterChoices scale = choicesOf(0);
    // The table's 500, 2000, 500 gives two entries, in the order they first occur.
    EXPECT_EQ(scale.choices.mid(0, 2), QStringList({QStringLiteral("500"), QStringLiteral("2000")}));
    EXPECT_EQ(scale.choices.size(), 12);
    // No note is tied to kind 1, so the explanation is the Note of collection row 20 itself.
    EXPECT_EQ(scale.explanation, QStringLiteral("Про підрозділ"));

    // No categories of its own: the parent's, one line each.
    EXPECT_EQ(choicesOf(1).choices,
              QStringList({QStringLiteral("I категорія"), QStringLiteral("II категоріяскладності")}));

    // A range is offered by its upper bound, a lone bound by itself; the note explains.
    const ParameterChoices accuracy = choicesOf(2);
    // The note from 1 to 2 gives "2" and the one with only 3 gives "3"; the numerals are format
    // 6's own choices.
    EXPECT_EQ(accuracy.choices,
              QStringList({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("I"), QStringLiteral("II"),
                           QStringLiteral("III"), QStringLiteral("IV")}));
    EXPECT_EQ(accuracy.explanation, QStringLiteral("Клас точності за інструкцією"));

    // A single note row offers nothing; yes/no replaces the list anyway.
    EXPECT_EQ(choicesOf(3).choices, QStringList({QStringLiteral("так"), QStringLiteral("ні")}));
}

TEST_F(ParameterEditor, AGoneCollectionRowKeepsOnlyTheFixedChoices)
{
    exec("DELETE FROM ServiceList WHERE ID_ServiceList = 20");
    select(1, 1);
    const ParameterChoices scale = choicesOf(0);
    // The section's parameters outlive the collection row, so rows still load. A scale falls back
    // to format 5's list, while a category has no fixed choices and ends up empty.
    EXPECT_EQ(scale.choices, parameterFixedChoices(5));
    EXPECT_TRUE(scale.explanation.isEmpty());
    EXPECT_TRUE(choicesOf(1).choices.isEmpty());
}
