/*
 * Checks the conversions between text and numbers, dates, bytes and exceptions. The decimal
 * separator and the date format are process-wide, so the tests that change them share a fixture
 * that puts them back. Number formatting is tested twice: from a table of patterns, and against a
 * slow reference that writes out a double's exact decimal digits and rounds them as text. The code
 * page is compared with the system's own converter one byte at a time.
 */
#include "platform/Errors.h"
#include "platform/system/Cp1251.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"
#include "platform/system/NumberFormat.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SystemCp1251.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Restores the process-wide conventions after each test.
class LocaleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        setDecimalSeparator(m_separator);
        setShortDateFormat(m_format);
    }

private:
    // Both values are read when the fixture is constructed, before the test body can change them.
    QChar m_separator = decimalSeparator();
    QString m_format = shortDateFormat();
};

} // namespace

TEST_F(LocaleTest, ReadsRealsWithTheProcessSeparatorOnly)
{
    struct Case
    {
        char separator;
        std::string text;
        // Empty where the text must be refused.
        std::optional<double> value;
    };
    // Blanks around the number are ignored, and one side of the separator may be empty, but not
    // both. The other separator, a blank between digits, an exponent without digits, hexadecimal
    // and "inf" are all refused. Four hundred nines are well formed but exceed the range of a
    // double, and are refused rather than read as infinity.
    const Case cases[] = {
        {',', "12,5", 12.5},
        {',', " -3,25 ", -3.25},
        {',', "5,", 5.0},
        {',', ",5", 0.5},
        {',', "+7", 7.0},
        {',', "1,5E3", 1500.0},
        {',', "12.5", {}},
        {',', ",", {}},
        {',', "-,", {}},
        {',', "1,2,3", {}},
        {',', "", {}},
        {',', "1e", {}},
        {',', "inf", {}},
        {',', "0x10", {}},
        {',', "1 000", {}},
        {'.', "12.5", 12.5},
        {'.', "12,5", {}},
        {'.', "1.2,3", {}},
        {'.', std::string(400, '9'), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " " + c.text);
        setDecimalSeparator(QLatin1Char(c.separator));
        EXPECT_EQ(readReal(QString::fromStdString(c.text)), c.value);
    }
}

TEST_F(LocaleTest, ShortDatesAlwaysCarryFourDigitYears)
{
    // A two-digit year in the format is widened as it is set, so the format read back already
    // differs from the one given.
    setShortDateFormat(QStringLiteral("dd.MM.yy"));
    EXPECT_EQ(shortDateFormat(), QStringLiteral("dd.MM.yyyy"));
    const QDate date(2026, 12, 15);
    EXPECT_EQ(formatShortDate(date), QStringLiteral("15.12.2026"));
    EXPECT_EQ(parseShortDate(QStringLiteral(" 15.12.2026 ")), date);
    // A day that the month doesn't have and a word that is no date both give an invalid date, not
    // a neighbouring one.
    EXPECT_FALSE(parseShortDate(QStringLiteral("31.02.2026")).isValid());
    EXPECT_FALSE(parseShortDate(QStringLiteral("завтра")).isValid());

    setShortDateFormat(QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(formatShortDate(date), QStringLiteral("12/15/2026"));
}

TEST_F(LocaleTest, WritesRealsInGeneralFormAndByPatterns)
{
    setThousandSeparator(QLatin1Char(' '));
    struct Case
    {
        const char *pattern;
        double value;
        const char *comma;
    };
    // An empty pattern gives up to 15 significant digits and turns to an exponent at 1E15 and at
    // 1E-6. Patterns round halves away from zero by the stored value: 0.125 is an exact half and
    // gives 0,13, but the double for 2.675 lies just below it and gives 2,67. A value that rounds
    // to zero loses its minus. The section after a semicolon isn't used for negatives, and a carry
    // may add a digit, as 9.996 becomes 10,00.
    const Case cases[] = {
        {"", 1234.5, "1234,5"},
        {"", 0.1, "0,1"},
        {"", -2, "-2"},
        {"", 1e15, "1E15"},
        {"", 1.5e20, "1,5E20"},
        {"", 0.00001, "0,00001"},
        {"", 0.000001, "1E-6"},
        {"", 1.0 / 3, "0,333333333333333"},
        {"", 123456789012345.0, "123456789012345"},
        {"0.00", 1234.5, "1234,50"},
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.125, "-0,13"},
        {"0.00", 2.675, "2,67"},
        {"0.00", -0.001, "0,00"},
        {"0.00", 0, "0,00"},
        {"000", 7, "007"},
        {"000", 1234, "1234"},
        {"000", 2.5, "003"},
        {"#,##0.00", 1234567.891, "1 234 567,89"},
        {"#.##", 0.5, ",5"},
        {"0.##", 2, "2"},
        {"0.0#", 2.345, "2,35"},
        {"0;(0)", -3, "-3"},
        {"0", 9.5, "10"},
        {"0.00", 9.996, "10,00"},
        {"#,##0.00", 999999.996, "1 000 000,00"},
        {"#,##0", 999.5, "1 000"},
        {"#.##", 0.996, "1"},
        {"000.0", 0.96, "001,0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        setDecimalSeparator(QLatin1Char(','));
        const QString comma = QString::fromUtf8(c.comma);
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.pattern), c.value), comma);
        // The same value again with a point: only the decimal mark may change, so the expected
        // text is a copy with its comma replaced.
        setDecimalSeparator(QLatin1Char('.'));
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.pattern), c.value),
                  QString(comma).replace(QLatin1Char(','), QLatin1Char('.')));
    }
}

namespace {

// The exact decimal digits of a finite non-negative double, m * 2^e written out by long
// multiplication: slow, and unable to round.
std::string exactDecimal(double a)
{
    int e = 0;
    // frexp gives a fraction in [0.5, 1), and a double has 53 significant bits, so the fraction
    // times 2^53 is a whole number and nothing is lost. After the next line a equals m * 2^e.
    auto m = std::uint64_t(std::ldexp(std::frexp(a, &e), 53));
    e -= 53;
    std::vector<int> digits; // least significant first
    for (; m; m /= 10)
        digits.push_back(int(m % 10));
    // Multiplies the number in place from its lowest digit up. For 75, held as 5, 7, times 2: 10
    // leaves 0 and carries 1, 14 + 1 leaves 5 and carries 1, and the last carry is appended,
    // giving 150.
    const auto times = [&](int factor) {
        int carry = 0;
        for (int &d : digits) {
            const int x = d * factor + carry;
            d = x % 10;
            carry = x / 10;
        }
        for (; carry; carry /= 10)
            digits.push_back(carry % 10);
    };
    int fractionDigits = 0;
    for (; e > 0; --e)
        times(2);
    // For 0.5, m is 2^52 and e is -53, so 53 fives give 5 * 10^52 with 53 digits after the point.
    // Trailing zeros are kept.
    for (; e < 0; ++e, ++fractionDigits)
        times(5); // m / 2^k = m * 5^k / 10^k
    // Guarantees at least one digit before the point. Zero arrives here with no digits at all and
    // leaves as "0." and 53 zeros.
    while (int(digits.size()) <= fractionDigits)
        digits.push_back(0);
    std::string out;
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        // A whole number has no fraction digits, so this index is never reached and no point is
        // written.
        if (i == fractionDigits - 1)
            out += '.';
        out += char('0' + digits[std::size_t(i)]);
    }
    return out;
}

// `exact` rounded to `decimals` places, halves away from zero.
std::string roundedHalfAway(const std::string &exact, int decimals)
{
    const std::size_t dot = exact.find('.');
    const std::string whole = exact.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : exact.substr(dot + 1);
    // Pads the fraction so that the digit after the last kept place exists, even when `exact` has
    // fewer digits or no point.
    fraction.resize(std::max(fraction.size(), std::size_t(decimals) + 1), '0');
    std::string digits = whole + fraction.substr(0, std::size_t(decimals));
    // One digit is enough to decide, because `exact` has not been rounded before: 5 or more there
    // means at least a half.
    bool carry = fraction[std::size_t(decimals)] >= '5';
    // Carries through nines. For 9.996 at two places the digits are 999 and the next is 6: all
    // three turn to 0 and a carry is left over.
    for (std::size_t i = digits.size(); carry && i-- > 0;) {
        carry = digits[i] == '9';
        digits[i] = carry ? '0' : char(digits[i] + 1);
    }
    // The carry left over becomes a new leading digit: 000 turns into 1000, which is then split as
    // 10.00.
    if (carry)
        digits.insert(0, "1");
    const std::size_t wholeDigits = digits.size() - std::size_t(decimals);
    return decimals == 0 ? digits : digits.substr(0, wholeDigits) + '.' + digits.substr(wholeDigits);
}

} // namespace

// The cases where a quick look at the digits can go wrong: exact halves (j / 2^n has its last
// digit, a 5, at place n), the doubles nearest to written halves such as 2.675 and those just
// beside them, carries through nines, and a spread of other values and places.
TEST_F(LocaleTest, RoundsPatternNumbersByTheirExactValue)
{
    setDecimalSeparator(QLatin1Char('.'));
    struct Case
    {
        double value;
        int decimals;
    };
    std::vector<Case> cases;
    // Adds the value and the doubles directly below and above it. Around an exact half the lower
    // one must round down and the other two up.
    const auto withNeighbours = [&](double v, int decimals) {
        for (const double x : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)})
            cases.push_back({x, decimals});
    };
    // Only odd j are taken, since an even one is the same fraction with a smaller n. For j = 1 and
    // n = 3 the value is 0.125, rounded at two places.
    for (int n = 1; n <= 14; ++n)
        for (std::int64_t j = 1; j < 600; j += 2) {
            withNeighbours(std::ldexp(double(j), -n), n - 1);
            // The large whole part needs 27 bits and the fraction at most 14, so the sum still
            // fits a double exactly and remains a half.
            withNeighbours(std::ldexp(double(j), -n) + 123456789, n - 1);
        }
    // Halves as a person writes them: k = 2 at two places gives 74.5 / 100, or 0.745, which no
    // double holds exactly, so the stored value decides the direction.
    for (int decimals = 0; decimals <= 6; ++decimals)
        for (std::int64_t k = 0; k < 500; ++k)
            withNeighbours((double(k * 37) + 0.5) / std::pow(10.0, decimals), decimals);
    // 4503599627370495.5 is 2^52 - 0.5, the largest double that still has a fraction.
    for (const double v : {2.675, 1.005, 0.015, 1.115, 0.045, 4503599627370495.5, 1e15 + 0.5, 9.5, 99.95, 0.9995})
        for (int decimals = 0; decimals <= 4; ++decimals)
            withNeighbours(v, decimals);
    // A fixed seed gives the same cases on each run, so a failure can be repeated.
    std::mt19937_64 random(37);
    std::uniform_real_distribution<double> exponent(-7, 15);
    std::uniform_int_distribution<int> places(0, 24);
    for (int i = 0; i < 6000; ++i)
        cases.push_back({std::pow(10.0, exponent(random)), places(random)});

    for (const auto &[value, decimals] : cases)
        for (const double signed_ : {value, -value}) {
            const QString pattern =
                decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
            // The reference takes no negative numbers, so it gets the magnitude and the sign is
            // added afterwards.
            const std::string rounded = roundedHalfAway(exactDecimal(value), decimals);
            // A result of nothing but zeros and a point carries no minus: -0.001 at two places is
            // 0.00.
            const bool zero = rounded.find_first_not_of("0.") == std::string::npos;
            const std::string expected = (signed_ < 0 && !zero ? "-" : "") + rounded;
            ASSERT_EQ(formatFloat(pattern, signed_).toStdString(), expected)
                << "value " << exactDecimal(value) << " at " << decimals << " places";
        }
}

TEST(DateValue, ConvertsBothWays)
{
    struct Case
    {
        double value;
        QDateTime dateTime;
    };
    // Whole days count from 30 December 1899, and the fraction is a time of day that runs forward
    // for negative values too: -1.25 is one day earlier at 06:00, not 18:00. The last two rows are
    // the first day of year 1 and the last of year 9999.
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)},
        {2.75, QDateTime(QDate(1900, 1, 1), QTime(18, 0), Qt::UTC)},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)},
        {39448.5, QDateTime(QDate(2008, 1, 1), QTime(12, 0), Qt::UTC)},
        {-693593.0, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)},
        {2958465.0, QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dateTimeFromValue(c.value), c.dateTime);
        EXPECT_EQ(dateFromValue(c.value), c.dateTime.date());
        EXPECT_DOUBLE_EQ(dateTimeValue(c.dateTime), c.value);
    }
    EXPECT_EQ(dateValue(QDate(2008, 1, 1)), 39448.0);
    // Almost a whole day stays on its own date rather than rolling into the next.
    EXPECT_EQ(dateTimeFromValue(1.9999999999).date(), QDate(1899, 12, 31));
}

TEST(DateValue, NoDateAndValuesOutOfRange)
{
    // A value whose whole part is zero, of either sign, holds a time at most and counts as no
    // date.
    for (double v : {0.0, 0.999, -0.999, -0.0})
        EXPECT_TRUE(isNoDate(v)) << v;
    for (double v : {1.0, -1.0, 39448.0})
        EXPECT_FALSE(isNoDate(v)) << v;

    // NaN, infinity and 1e300 fit no integer, and C++ leaves such a conversion undefined, so they
    // have to be refused before one. The other two fall outside the years 1 to 9999.
    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e7, 3e6}) {
        EXPECT_FALSE(dateFromValue(v).isValid()) << v;
        EXPECT_FALSE(dateTimeFromValue(v).isValid()) << v;
    }
}

TEST(Cp1251, DecodesEveryByteAsTheSystemConverterDoes)
{
    for (int b = 0; b < 256; ++b) {
        // Empty where the system's converter has no character for the byte; ours must then give
        // U+FFFD. Bytes with a character must also survive the way back.
        const std::optional<QString> expected = systemFromCp1251(char(b));
        const QString decoded = fromCp1251(QByteArray(1, char(b)));
        SCOPED_TRACE(b);
        if (expected) {
            EXPECT_EQ(decoded, *expected);
            EXPECT_EQ(toCp1251(decoded), QByteArray(1, char(b)));
            EXPECT_TRUE(isCp1251(decoded.at(0)));
        } else {
            EXPECT_EQ(decoded, QString(QChar(0xFFFD)));
        }
    }
}

TEST(Cp1251, WritesMissingCharactersAsQuestionMarks)
{
    // The literal is split after \xB9 because a hexadecimal escape takes in every hex digit that
    // follows, and would swallow the 1.
    EXPECT_EQ(toCp1251(QStringLiteral("Ґава №1 €")),
              QByteArray("\xA5\xE0\xE2\xE0 \xB9"
                         "1 \x88"));
    EXPECT_EQ(toCp1251(QStringLiteral("日本")), QByteArray("??"));
    EXPECT_FALSE(isCp1251(QChar(0xFFFD)));
    EXPECT_EQ(fromCp1251(toCp1251(QStringLiteral("Кошторис №15/А"))), QStringLiteral("Кошторис №15/А"));
}

TEST(Errors, CarryTheirTextAsUtf8)
{
    const ConversionError e(QStringLiteral("\"x\" не є числом"));
    // Handlers that know only std::exception read what(), so the UTF-8 text is checked through the
    // base class.
    const std::exception &base = e;
    EXPECT_STREQ(base.what(), "\"x\" не є числом");
    EXPECT_EQ(e.message(), QStringLiteral("\"x\" не є числом"));
}
