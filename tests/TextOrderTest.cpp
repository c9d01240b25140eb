/*
 * Checks that names sort by the Ukrainian alphabet wherever they are compared: in the comparison
 * functions, in SQL over the register, and in the customer search. It also checks that a register
 * from the previous schema version gets this order when opened. Code point order would be wrong,
 * since Є, І and Ї come before А there and Ґ after Я. One ordered list serves as both the data and
 * the expected result.
 */
#include "platform/system/TextOrder.h"
#include "data/NamedAccess.h"
#include "data/Schema.h"
#include "estimates/CostSearch.h"
#include "platform/db/Database.h"
#include "tests/support/EstimateFixture.h"

#include <QTemporaryDir>

#include <algorithm>

using platform::compareText;
using platform::compareTextUtf8;
using platform::likeMatches;

namespace {

// Surnames a real register holds, in Ukrainian alphabetical order.
const QStringList kInOrder = {
    QStringLiteral("Андрієнко"), QStringLiteral("бойко"),     QStringLiteral("Бойко"),     QStringLiteral("Гнатюк"),
    QStringLiteral("Ґудзь"),     QStringLiteral("Дмитренко"), QStringLiteral("Євтушенко"), QStringLiteral("Жук"),
    QStringLiteral("Иванів"),    QStringLiteral("Іваненко"),  QStringLiteral("Їжак"),      QStringLiteral("Йосипенко"),
    QStringLiteral("Яковенко"),
};

class UkrainianOrder : public EstimateFixture
{
protected:
    UkrainianOrder()
    {
        // Typed in reverse, so that neither the keys nor the typing order give the answer.
        exec("DELETE FROM Cost");
        // The first row stored is Яковенко with number 13, the last Андрієнко with number 1. The
        // names are pasted into the statement, so one with an apostrophe would break it.
        for (qsizetype i = kInOrder.size() - 1; i >= 0; --i)
            sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date, Cust_Name) VALUES ('%1', '2026-12-01', '%2')")
                    .arg(i + 1)
                    .arg(kInOrder[i]));
    }

    // Reads the dataset from its first row and leaves it at the end.
    static QStringList customers(platform::Dataset &d)
    {
        QStringList names;
        for (d.first(); !d.eof(); d.next())
            names << d.fieldByName(QStringLiteral("Cust_Name")).asString();
        return names;
    }
};

} // namespace

TEST(TextOrder, ComparesInUkrainianOrderAndMatchesInAnyCase)
{
    for (qsizetype i = 1; i < kInOrder.size(); ++i) {
        // Neighbouring pairs are compared, by one function forwards and by the UTF-8 one
        // backwards, so both signs are covered.
        EXPECT_LT(compareText(kInOrder[i - 1], kInOrder[i]), 0) << kInOrder[i].toStdString();
        EXPECT_GT(compareTextUtf8(kInOrder[i].toStdString(), kInOrder[i - 1].toStdString()), 0)
            << kInOrder[i].toStdString();
    }
    // Only identical texts are equal, also where the alphabet sees no difference.
    EXPECT_EQ(compareText(u"Бойко", u"Бойко"), 0);
    // The soft hyphen has no weight in alphabetical comparison, yet the two texts must not compare
    // as equal. Which comes first is left open, but both functions must agree on it.
    EXPECT_NE(compareText(u"Бойко", u"Бой\u00ADко"), 0);
    EXPECT_EQ(compareText(u"Бой\u00ADко", u"Бойко") > 0, compareTextUtf8("Бой\u00ADко", "Бойко") > 0);

    struct Case
    {
        const char16_t *pattern;
        const char16_t *text;
        bool matches;
    };
    // A percent sign stands for any run of characters, an underscore for exactly one, and a
    // backslash makes the next sign literal. The row of many а must fail for want of a в, however
    // many ways there are to place the first letters.
    const Case cases[] = {
        {u"%петренко%", u"ТОВ «Петренко і син»", true},
        {u"%ҐУДЗЬ%", u"ґудзь", true},
        {u"%straße%", u"STRASSE", false}, // a fold that changes the length is not a match of letters
        {u"Б_йко", u"бойко", true},
        {u"Б_йко", u"Бйко", false},
        {u"100\\%", u"100%", true},
        {u"100\\%", u"1000", false},
        {u"%а%б%в%г%", u"аааааааааааааааааааааааааааааб", false},
        {u"", u"", true},
        {u"%", u"", true},
    };
    for (const Case &c : cases) {
        const auto pattern = QStringView(c.pattern);
        EXPECT_EQ(likeMatches(pattern, QStringView(c.text), QChar(u'\\')), c.matches)
            << pattern.toString().toStdString();
    }
}

TEST_F(UkrainianOrder, TheRegisterSearchAndFreeQueryListNamesAlphabetically)
{
    // Reopened with a statement that names no collation, so the order has to come from the column
    // itself.
    dm.TbCost.close();
    dm.TbCost.setSql(QStringLiteral("Select * \nFrom Cost \nOrder By Cust_Name"));
    dm.TbCost.open();
    EXPECT_EQ(customers(dm.TbCost), kInOrder);

    ASSERT_TRUE(NamedAccess(dm).OpenQuerySQL(QStringLiteral("SELECT Cust_Name FROM Cost ORDER BY Cust_Name")));
    EXPECT_EQ(customers(dm.QuerySQL), kInOrder);

    CostSearch search(dm);
    search.find(CostSearch::By::Customer, QStringLiteral("о"));
    QStringList withO = kInOrder;
    // Removing names keeps the rest in order, so the list stays a valid expected result.
    withO.removeIf([](const QString &name) { return !name.contains(QChar(u'о'), Qt::CaseInsensitive); });
    EXPECT_EQ(customers(search.QbSelect), withO);

    search.find(CostSearch::By::Customer, QStringLiteral("бойко"));
    // Case doesn't matter for finding, but it does for the order: the lower-case spelling comes
    // first.
    EXPECT_EQ(customers(search.QbSelect), QStringList({QStringLiteral("бойко"), QStringLiteral("Бойко")}));
}

TEST(Schema, AnOlderRegisterTakesTheAlphabeticalOrderWithItsRowsAndKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("smeta.sqlite"));
    const platform::Schema schema = varnelaSchema();
    {
        // The estimates' table as the previous schema version made it: texts in code point order.
        platform::Database old(path, {});
        platform::Connection &c = old.connection();
        const auto cost = std::find_if(schema.tables.begin(), schema.tables.end(),
                                       [](const platform::TableDef &t) { return t.name == QLatin1String("Cost"); });
        // Each statement is taken as a copy because remove edits it in place.
        for (QString statement : platform::createStatements(c, *cost))
            c.execute(statement.remove(QStringLiteral(" COLLATE UKRAINIAN")));
        c.execute(QStringLiteral("INSERT INTO Cost (ID_Cost, Cust_Name) VALUES (1, 'Ґудзь'), (2, 'Євтушенко'), "
                                 "(3, 'Андрієнко'), (4, 'Яковенко')"));
        // Deletes the highest key. A rebuild that copied only the rows would lose the fact that 4
        // was ever used, and the next row would get it again.
        c.execute(QStringLiteral("DELETE FROM Cost WHERE ID_Cost = 4"));
        // Marks the file as old, so that opening it with the current schema upgrades it. The block
        // closes this connection first.
        c.setSchemaVersion(2);
    }
    platform::Database upgraded(path, schema);
    platform::Connection &c = upgraded.connection();
    EXPECT_EQ(c.schemaVersion(), schema.version);
    // By code points the order would be 2, 3, 1.
    EXPECT_EQ(sqlRows(c, QStringLiteral("SELECT ID_Cost, Cust_Name FROM Cost ORDER BY Cust_Name")),
              QStringList({QStringLiteral("3|Андрієнко"), QStringLiteral("1|Ґудзь"), QStringLiteral("2|Євтушенко")}));
    // The number of the deleted estimate is still not given out again.
    c.execute(QStringLiteral("INSERT INTO Cost (Cust_Name) VALUES ('Новий')"));
    EXPECT_EQ(c.lastInsertId(), 5);
    // No helper table of the rebuild may remain in the file.
    EXPECT_EQ(sqlRows(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%_rebuilt'")),
              QStringList({QStringLiteral("0")}));
}
