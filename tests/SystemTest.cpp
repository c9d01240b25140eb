#include "platform/Errors.h"
#include "platform/system/Cp1251.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"
#include "platform/system/NumberFormat.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SystemCp1251.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
        std::optional<double> value;
    };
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
    setShortDateFormat(QStringLiteral("dd.MM.yy"));
    EXPECT_EQ(shortDateFormat(), QStringLiteral("dd.MM.yyyy"));
    const QDate date(2026, 12, 15);
    EXPECT_EQ(formatShortDate(date), QStringLiteral("15.12.2026"));
    EXPECT_EQ(parseShortDate(QStringLiteral(" 15.12.2026 ")), date);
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        setDecimalSeparator(QLatin1Char(','));
        const QString comma = QString::fromUtf8(c.comma);
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.pattern), c.value), comma);
        setDecimalSeparator(QLatin1Char('.'));
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.pattern), c.value),
                  QString(comma).replace(QLatin1Char(','), QLatin1Char('.')));
    }
}

TEST(DateValue, ConvertsBothWays)
{
    struct Case
    {
        double value;
        QDateTime dateTime;
    };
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
    for (double v : {0.0, 0.999, -0.999, -0.0})
        EXPECT_TRUE(isNoDate(v)) << v;
    for (double v : {1.0, -1.0, 39448.0})
        EXPECT_FALSE(isNoDate(v)) << v;

    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e7, 3e6}) {
        EXPECT_FALSE(dateFromValue(v).isValid()) << v;
        EXPECT_FALSE(dateTimeFromValue(v).isValid()) << v;
    }
}

TEST(Cp1251, DecodesEveryByteAsTheSystemConverterDoes)
{
    for (int b = 0; b < 256; ++b) {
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
    const std::exception &base = e;
    EXPECT_STREQ(base.what(), "\"x\" не є числом");
    EXPECT_EQ(e.message(), QStringLiteral("\"x\" не є числом"));
}
