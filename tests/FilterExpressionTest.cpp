/*
 * Checks how filter texts are parsed and matched, with a plain vector of values in place of a
 * dataset. parse() hands resolve() to FilterExpression, which turns a field name into a type and
 * an index in kColumns; matches() then reads the row by that index, so rowWith() lays its values
 * out in the same order. Mistakes surface while parsing, as a DatabaseError whose text
 * parseError() returns for comparison. The short date format and the decimal separator are shared
 * settings outside the tests, so the fixture fixes the format before a test and puts both back
 * after it.
 */
#include "platform/db/FilterExpression.h"
#include "platform/Errors.h"
#include "platform/system/Locale.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <ctime>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::FieldType;
using platform::FilterExpression;
using platform::FilterField;

// The literals hold Cyrillic, which has to become one character per letter for texts and error
// positions to agree.
QString u8(const char *text) { return QString::fromUtf8(text); }

struct Column
{
    const char *name;
    // Decides how a value in the filter is read: the same '01.02.2006' is a date against a Date
    // field and plain text against a Text one.
    FieldType type;
};

// A column's place here is the index of its value in a row.
const Column kColumns[] = {
    {"ID_ServiceLnk", FieldType::Integer},
    {"ID_TypeParameter", FieldType::Integer},
    {"Number", FieldType::AutoInc},
    {"Area", FieldType::Float},
    {"Cust_Name", FieldType::Text},
    {"Cost_Number", FieldType::Text},
    {"Note", FieldType::Memo},
    {"Cost_Date", FieldType::Date},
    {"Stamp", FieldType::DateTime},
    {"Extra", FieldType::Variant},
};
// Taken from the table, so a column added there widens the rows and the lookup with it.
constexpr int kColumnCount = int(std::size(kColumns));

// As the dataset looks fields up: without letter case.
std::optional<FilterField> resolve(const QString &name)
{
    for (int i = 0; i < kColumnCount; ++i) {
        if (name.compare(u8(kColumns[i].name), Qt::CaseInsensitive) == 0)
            return FilterField{i, kColumns[i].type};
    }
    // An empty result is what makes the parser report an unknown field.
    return std::nullopt;
}

FilterExpression parse(const QString &text) { return FilterExpression::parse(text, resolve); }

using Row = std::vector<QVariant>;

// A row of nulls but for the named values.
Row rowWith(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    // Default-built QVariants are null, so a field that is not named fails every comparison but "=
    // Null". Names passed in must be in kColumns, since the result of the lookup is used without a
    // check.
    Row row(kColumnCount);
    for (const auto &[name, value] : values)
        row[resolve(u8(name))->index] = value;
    return row;
}

QString parseError(const QString &text)
{
    try {
        parse(text);
    } catch (const platform::DatabaseError &error) {
        // Only DatabaseError is caught, so an exception of another type still fails the test. A
        // filter that parses yields "(parsed)", which then shows up in the failed comparison.
        return error.message();
    }
    return QStringLiteral("(parsed)");
}

QDateTime naive(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    // UTC has no clock changes, so each date and time exists exactly as written, whatever zone the
    // machine is in.
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

class FilterExpressionTest : public ::testing::Test
{
protected:
    // With this format '01.02.2006' is 1 February on every machine.
    void SetUp() override { platform::setShortDateFormat(QStringLiteral("dd.MM.yyyy")); }
    void TearDown() override
    {
        platform::setShortDateFormat(m_format);
        platform::setDecimalSeparator(m_separator);
    }

private:
    // Filled when the fixture is constructed, which GoogleTest does anew for each test and before
    // SetUp(), so these hold the settings from before the test changed them.
    QString m_format = platform::shortDateFormat();
    QChar m_separator = platform::decimalSeparator();
};

} // namespace

TEST_F(FilterExpressionTest, FieldAgainstValue)
{
    struct Case
    {
        const char *filter;
        const char *field;
        QVariant value;
        bool expected;
    };
    // Under >= the star is an ordinary character, so "Ков" sorts below "Ков*". A number against a
    // text field is compared as written: 1.5 is not "1.50". Extra follows its value: the text
    // "5.0" differs from 5, while '5,0' is read as a number against an integer. Of the date
    // values, 38749 is 1 February 2006 and the fraction is the part of the day: .4375 of 24 hours
    // is 10:30. A date without a time counts as midnight in a Stamp.
    const Case cases[] = {
        // Numbers, on either side, with either point; null fails every operator but "= Null".
        {"ID_TypeParameter = 7", "ID_TypeParameter", 7, true},
        {"ID_TypeParameter = 7", "ID_TypeParameter", 8, false},
        {"Number <> 3", "Number", 3, false},
        {"Number <> 3", "Number", 4, true},
        {"Number <> 3", "Number", QVariant(), false},
        {"Number < 10", "Number", QVariant(), false},
        {"Number = -3", "Number", -3, true},
        {"Area > 100.5", "Area", 100.5, false},
        {"Area > 100.5", "Area", 100.51, true},
        {"Area >= 100,5", "Area", 100.5, true},
        {"5 < Number", "Number", 6, true},
        {"5 < Number", "Number", 5, false},
        {"5 >= Number", "Number", 5, true},
        {"Number = '7'", "Number", 7, true},
        {"Area = '2,5'", "Area", 2.5, true},
        {"Area = '2.5'", "Area", 2.5, true},
        {"ID_ServiceLnk = Null", "ID_ServiceLnk", QVariant(), true},
        {"ID_ServiceLnk = Null", "ID_ServiceLnk", 0, false},
        {"ID_ServiceLnk <> NULL", "ID_ServiceLnk", 0, true},
        {"ID_ServiceLnk <> null", "ID_ServiceLnk", QVariant(), false},
        {"Null = ID_ServiceLnk", "ID_ServiceLnk", QVariant(), true},
        // Texts: case-sensitive, a trailing * begins-with only under = and <>.
        {"Cust_Name = 'Ков*'", "Cust_Name", u8("Коваленко"), true},
        {"Cust_Name = 'Ков*'", "Cust_Name", u8("коваленко"), false},
        {"Cust_Name = 'Ков*'", "Cust_Name", u8("Ко"), false},
        {"'Ков*' = Cust_Name", "Cust_Name", u8("Ковальчук"), true},
        {"Cust_Name <> 'Ков*'", "Cust_Name", u8("Коваленко"), false},
        {"Cust_Name <> 'Ков*'", "Cust_Name", u8("Петренко"), true},
        {"Cust_Name <> 'Ков*'", "Cust_Name", QVariant(), false},
        {"Cust_Name >= 'Ков*'", "Cust_Name", u8("Ков"), false},
        {"Cust_Name = '*'", "Cust_Name", QString(""), true},
        {"Cust_Name = 'Ков'", "Cust_Name", u8("Ков"), true},
        {"Cust_Name = 'Ков'", "Cust_Name", u8("ков"), false},
        {"Cust_Name < 'b'", "Cust_Name", QString("B"), true},
        {"Cust_Name = 'O''Brien'", "Cust_Name", QString("O'Brien"), true},
        {"Cust_Name = \"say \"\"hi\"\"\"", "Cust_Name", QString("say \"hi\""), true},
        {"[Cost_Number] = \"15/А\"", "Cost_Number", u8("15/А"), true},
        {"[cost_number]<>'15/А'", "Cost_Number", u8("15/А"), false},
        {"Cost_Number = 15", "Cost_Number", QString("15"), true},
        {"Cost_Number = 1,50", "Cost_Number", QString("1,50"), true},
        {"Cost_Number = 1.5", "Cost_Number", QString("1.50"), false},
        {"Note > 'a'", "Note", QString("b"), true},
        // Dates: the short format, ISO, or a date value whose fraction a Date ignores.
        {"Cost_Date >= '01.02.2006'", "Cost_Date", QDate(2006, 2, 1), true},
        {"Cost_Date >= '01.02.2006'", "Cost_Date", QDate(2006, 1, 31), false},
        {"Cost_Date = '2006-02-01'", "Cost_Date", QDate(2006, 2, 1), true},
        {"Cost_Date = 38749.75", "Cost_Date", QDate(2006, 2, 1), true},
        {"Cost_Date < 38749", "Cost_Date", QVariant(), false},
        {"Stamp = '2006-02-01 10:30:00'", "Stamp", naive(2006, 2, 1, 10, 30), true},
        {"Stamp < '2006-02-01 10:30:00'", "Stamp", naive(2006, 2, 1, 10, 29, 59), true},
        {"Stamp > '2006-02-01'", "Stamp", naive(2006, 2, 1, 10, 30), true},
        {"Stamp = '01.02.2006'", "Stamp", naive(2006, 2, 1), true},
        {"Stamp = 38749.4375", "Stamp", naive(2006, 2, 1, 10, 30), true},
        // A computed column compares as whatever its value turns out to be.
        {"Extra = 5", "Extra", 5, true},
        {"Extra = 5", "Extra", qlonglong(5), true},
        {"Extra = 5", "Extra", 5.0, true},
        {"Extra = 5", "Extra", QString("5"), true},
        {"Extra = 5", "Extra", QString("5.0"), false},
        {"Extra = '5,0'", "Extra", qlonglong(5), true},
        {"Extra = 'abc'", "Extra", qlonglong(5), false},
        {"Extra = 'Ков*'", "Extra", u8("Ковальчук"), true},
        {"Extra = '01.02.2006'", "Extra", QDate(2006, 2, 1), true},
        {"Extra = '01.02.2006'", "Extra", QString("01.02.2006"), true},
        {"Extra < 38749.5", "Extra", naive(2006, 2, 1, 11, 0), true},
        {"Extra = Null", "Extra", QVariant(), true},
    };
    // The whole table runs under both separators, because 100,5 and 100.5 must mean the same
    // number whichever of them is set.
    for (char separator : {',', '.'}) {
        platform::setDecimalSeparator(QLatin1Char(separator));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.filter) + ", separator " + separator);
            // Every other column is null, so a filter that read the wrong column would not find
            // the value there.
            const Row row = rowWith({{c.field, c.value}});
            EXPECT_EQ(parse(u8(c.filter)).matches(row.data()), c.expected);
        }
    }
}

TEST_F(FilterExpressionTest, FieldAgainstField)
{
    // ID_ServiceLnk is left out and so stays null. Extra holds a qlonglong where Number holds an
    // int, to show that equal numbers of different widths compare equal.
    const Row row = rowWith({{"Number", 4},
                             {"Area", 100.5},
                             {"Cust_Name", QString("abc")},
                             {"Note", QString("abd")},
                             {"Cost_Date", QDate(2006, 2, 1)},
                             {"Stamp", naive(2006, 2, 1, 10, 30)},
                             {"Extra", qlonglong(4)}});
    struct Case
    {
        const char *filter;
        bool expected;
    };
    // Cost_Date counts as midnight, so it lies before the Stamp of 10:30 on the same day and is
    // not equal to it. "abc" against the 4 in Extra is merely false: the type of a Variant column
    // is known only from its value, too late for the parse error that two fields of fixed,
    // differing types give.
    const Case cases[] = {
        {"Number < Area", true},
        {"Area <= Number", false},
        {"Number = Number", true},
        {"Cust_Name < Note", true},
        {"Note = Cust_Name", false},
        {"Cost_Date < Stamp", true},
        {"Stamp > Cost_Date", true},
        {"Cost_Date = Stamp", false},
        {"Number = Extra", true},
        {"Cust_Name = Extra", false},
        // ID_ServiceLnk is null: no comparison with it holds.
        {"Number = ID_ServiceLnk", false},
        {"Number <> ID_ServiceLnk", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(parse(u8(c.filter)).matches(row.data()), c.expected);
    }
}

TEST_F(FilterExpressionTest, AndOrNotAndBrackets)
{
    struct Case
    {
        const char *filter;
        int number;
        bool expected;
    };
    // Area is 100.5 throughout, and the cases on binding are chosen so that another grouping gives
    // another answer. In the third, 3 or (1 and Area = 0) is true, while (3 or 1) and Area = 0
    // would be false. In the fourth, (not Number = 3) or Area = 100.5 is true, while a "not" over
    // the whole "or" would be false.
    const Case cases[] = {
        {"not (Area > 100.5) and Number <> 3", 3, false},
        {"not (Area > 100.5) and Number <> 3", 4, true},
        // "and" binds tighter than "or", "not" tighter than both.
        {"Number = 3 or Number = 1 and Area = 0", 3, true},
        {"not Number = 3 or Area = 100.5", 3, true},
        {"not not Number = 3", 3, true},
        {"NOT (Number = 1 OR Number = 3) AnD Area > 0", 3, false},
        {"(Number=3)and(Area>100)", 3, true},
        {"  ((Number = 3))  ", 3, true},
        {"Number = 1 or Number = 2 or Number = 3", 3, true},
        {"Number > 1 and Number < 5 and Area = 0", 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        const Row row = rowWith({{"Number", c.number}, {"Area", 100.5}});
        EXPECT_EQ(parse(u8(c.filter)).matches(row.data()), c.expected);
    }
}

TEST_F(FilterExpressionTest, ErrorsQuoteTheFilterAndSayWhere)
{
    // Positions count from 1. The filter is 16 characters long, its last space included, so the
    // missing value is reported at 17, one past the end.
    EXPECT_EQ(parseError(QStringLiteral("ID_ServiceLnk = ")),
              u8("Фільтр \"ID_ServiceLnk = \" не розібрано: очікується значення (позиція 17)"));
    // The filter's own text goes into the message as it stands, placeholders and all.
    EXPECT_EQ(parseError(QStringLiteral("Nope = '%1'")),
              u8("Фільтр \"Nope = '%1'\" не розібрано: невідоме поле \"Nope\" (позиція 1)"));

    struct Case
    {
        const char *filter;
        const char *what;
        int position;
    };
    // The position is where the mistake shows. An unclosed bracket is reported at the end of the
    // text, here 41 after 40 characters, and names the opening one at 16. A bad operator or a Null
    // with the wrong operator points at the operator, a value of the wrong kind at the value, and
    // two fields that do not go together at the start of the comparison.
    const Case cases[] = {
        {"", "фільтр порожній", 1},
        {"Nope = 1", "невідоме поле \"Nope\"", 1},
        {"Number = 1 and [Nope x] = 2", "невідоме поле \"Nope x\"", 16},
        // The first mistake in the text is the one reported.
        {"x and (Number = 1 or (Area = 2)", "невідоме поле \"x\"", 1},
        {"Number = 1 and (Number = 1 or (Area = 2)", "очікується \")\" до дужки з позиції 16", 41},
        {"Cust_Name = 'abc", "не закрито лапки", 13},
        {"[Cust_Name = 1", "не закрито дужку \"[\"", 1},
        {"[] = 1", "порожня назва поля в дужках", 1},
        {"Number 5", "очікується оператор порівняння (=, <>, <, >, <=, >=)", 8},
        {"Number == 5", "невідомий оператор \"==\"", 8},
        {"Number != 5", "невідомий оператор \"!=\"", 8},
        {"Number = 1 Area = 2", "очікується and або or", 12},
        {"Number = 1)", "зайва дужка \")\"", 11},
        {"and Number = 1", "очікується умова", 1},
        {"Number = 1 or ", "очікується умова", 15},
        {"()", "очікується умова", 2},
        {"Number = 5.", "незрозумілий символ \".\"", 11},
        {"- 5 = Number", "незрозумілий символ \"-\"", 1},
        {"Ціна = 1", "незрозумілий символ \"Ц\"", 1},
        {"Number > Null", "з Null порівнюють лише знаками = та <>", 8},
        {"Null <= Number", "з Null порівнюють лише знаками = та <>", 6},
        {"Number = 'abc'", "\"abc\" не є числом, а поле \"Number\" числове", 10},
        {"Area = '1.2.3'", "\"1.2.3\" не є числом, а поле \"Area\" числове", 8},
        {"Cost_Date = '31.02.2006'", "\"31.02.2006\" не є датою, а поле \"Cost_Date\" містить дати", 13},
        {"Stamp = '2006-02-01 25:00:00'", "\"2006-02-01 25:00:00\" не є датою, а поле \"Stamp\" містить дати", 9},
        {"Cost_Date = 99999999", "\"99999999\" не є датою, а поле \"Cost_Date\" містить дати", 13},
        {"Number = Cust_Name", "поля \"Number\" і \"Cust_Name\" різних типів не порівнюються", 1},
        {"Cost_Date > Area", "поля \"Cost_Date\" і \"Area\" різних типів не порівнюються", 1},
        {"1 = 1", "у порівнянні немає жодного поля", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        // The arg() with three texts fills all the places in one pass, so nothing inside a filter
        // can be taken for a placeholder.
        EXPECT_EQ(parseError(u8(c.filter)),
                  u8("Фільтр \"%1\" не розібрано: %2 (позиція %3)")
                      .arg(u8(c.filter), u8(c.what), QString::number(c.position)));
    }

    // A 1 with 400 zeros is well formed but beyond a double, whose limit is about 1.8e308, so the
    // complaint must be about size. The value starts at position 8, after the seven characters of
    // "Area = ".
    const QString huge = QStringLiteral("Area = 1") + QString(400, QLatin1Char('0'));
    EXPECT_TRUE(parseError(huge).contains(u8("завелике (позиція 8)"))) << parseError(huge).toStdString();
}

TEST_F(FilterExpressionTest, NestingIsBoundedRatherThanOverflowingTheStack)
{
    // The brackets are balanced at any depth, so depth is the only thing that can be wrong with
    // the text.
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QStringLiteral("Number = 3") + QString(depth, QLatin1Char(')'));
    };
    const Row row = rowWith({{"Number", 3}});
    EXPECT_TRUE(parse(nested(200)).matches(row.data()));
    // The bracket that goes one level too deep is itself the 201st character, hence the position.
    EXPECT_EQ(parseError(nested(201)),
              u8("Фільтр \"%1\" не розібрано: вкладено глибше за 200 рівнів (позиція 201)").arg(nested(201)));
    // None of these brackets is closed, but the depth limit has to stop the parser before it gets
    // to notice that.
    EXPECT_TRUE(parseError(QString(10000, QLatin1Char('('))).contains(u8("вкладено глибше")));
    // A run of "not" nests just as brackets do and is held to the same limit.
    EXPECT_TRUE(parseError(QStringLiteral("not ").repeated(10000) + QStringLiteral("Number = 3"))
                    .contains(u8("вкладено глибше")));

    // A long flat run is no nesting at all.
    const QString flat = QStringLiteral("Number = 1 or ").repeated(10000) + QStringLiteral("Number = 3");
    // Just the last of the 10001 conditions is true, so matching has to work through the entire
    // chain to find it.
    EXPECT_TRUE(parse(flat).matches(row.data()));
}

TEST_F(FilterExpressionTest, DateTextsFollowTheShortDateFormat)
{
    platform::setShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    const Row row = rowWith({{"Cost_Date", QDate(2006, 2, 1)}});
    // The month now comes first, so 02/01 is 1 February. The ISO form is read under either format,
    // while the dotted form that the other tests use becomes an error.
    EXPECT_TRUE(parse(QStringLiteral("Cost_Date = '02/01/2006'")).matches(row.data()));
    EXPECT_TRUE(parse(QStringLiteral("Cost_Date = '2006-02-01'")).matches(row.data()));
    EXPECT_TRUE(parseError(QStringLiteral("Cost_Date = '01.02.2006'")).contains(u8("не є датою")));
}

// Kyiv's clocks skipped 03:00-04:00 on 26 March 2006; a naive date-time has that hour all
// the same and must not be read through the local zone.
TEST_F(FilterExpressionTest, NaiveTimeInsideTheLocalSpringForwardHour)
{
    struct LocalZone
    {
        // Members are initialised before the constructor's body runs, so m_saved and m_had already
        // hold the old TZ when it is overwritten here, although they are declared further down.
        explicit LocalZone(const char *zone)
        {
            qputenv("TZ", zone);
            tzset();
        }
        ~LocalZone()
        {
            // A TZ that was not set at all is removed again, since an empty one would not mean the
            // same thing.
            if (m_had)
                qputenv("TZ", m_saved);
            else
                qunsetenv("TZ");
            // The C library keeps the zone it has read, so it must be told to read TZ again after
            // the change back as well.
            tzset();
        }
        bool m_had = qEnvironmentVariableIsSet("TZ");
        QByteArray m_saved = qgetenv("TZ");
    } kyiv("Europe/Kiev");

    // 03:30 does not exist in local time on that day. Read through the local zone, it would move
    // to another time, and the equality below would fail.
    const Row row = rowWith({{"Stamp", naive(2006, 3, 26, 3, 30)}});
    EXPECT_TRUE(parse(QStringLiteral("Stamp = '2006-03-26 03:30:00'")).matches(row.data()));
}
